// An offscreen canvas of premultiplied RGBA pixels over a device rectangle: transparency
// groups and soft masks are drawn into one and then composited back.
#ifndef ENGINE_RENDER_LAYER_H_
#define ENGINE_RENDER_LAYER_H_

#include <cstdint>
#include <vector>

#include "engine/render/canvas.h"

namespace engine::render {

class Layer : public Canvas {
 public:
  // A fully transparent layer over `box` (not empty).
  explicit Layer(const geom::IntRect& box);

  geom::IntRect bounds() const override { return box_; }
  void PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                  page::BlendMode blend) override;
  void PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                   page::BlendMode blend) override;

  // Sets every pixel to one opaque colour (a soft mask's backdrop).
  void Fill(Rgba color);

  // Premultiplied pixels of device row y, from the box's left edge.
  uint8_t* Row(int y) { return &pixels_[(static_cast<size_t>(y - box_.top) * box_.Width()) * 4]; }
  const uint8_t* Row(int y) const {
    return &pixels_[(static_cast<size_t>(y - box_.top) * box_.Width()) * 4];
  }

  // Writes `len` straight RGBA pixels of row y from column x into `out`.
  void ReadStraight(int x, int y, int len, uint8_t* out) const;

 private:
  template <typename Source>
  void Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                 Source source);

  geom::IntRect box_;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_LAYER_H_
