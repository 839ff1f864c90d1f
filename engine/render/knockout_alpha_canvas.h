// Paints into a layer that tracks shape (a knockout group, or a group that is one object of
// one) with an object's alpha split the way its graphics state says. Such a layer treats
// coverage as the object's shape, which decides how much of earlier objects it replaces, and
// the pixel alpha as its opacity. With alpha-is-shape
// (AIS) the constant alpha and soft masks are shape too; without it the soft mask is
// opacity, not shape, so it comes here apart from the clip.
#ifndef ENGINE_RENDER_KNOCKOUT_ALPHA_CANVAS_H_
#define ENGINE_RENDER_KNOCKOUT_ALPHA_CANVAS_H_

#include <cstdint>
#include <vector>

#include "engine/render/canvas.h"

namespace engine::render {

// Soft mask values over a device rectangle; `outside` holds beyond it.
struct OpacityMask {
  geom::IntRect box;
  const std::vector<uint8_t>* values = nullptr;
  uint8_t outside = 0;
};

class KnockoutAlphaCanvas : public Canvas {
 public:
  // With `alpha_is_shape` every alpha painted becomes shape; otherwise `mask` (may be null)
  // scales the opacity of each pixel.
  KnockoutAlphaCanvas(Canvas& target, bool alpha_is_shape, const OpacityMask* mask);

  geom::IntRect bounds() const override { return target_.bounds(); }
  void PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                  page::BlendMode blend) override;
  void PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                   page::BlendMode blend) override;
  void ReadBackdrop(int x, int y, int len, uint8_t* out) const override {
    target_.ReadBackdrop(x, y, len, out);
  }
  bool Knockout() const override { return target_.Knockout(); }
  bool TracksShape() const override { return target_.TracksShape(); }

 private:
  // The mask value at device pixel (x, y).
  uint8_t MaskAt(int x, int y) const;

  Canvas& target_;
  bool alpha_is_shape_;
  const OpacityMask* mask_;
  std::vector<uint8_t> covers_;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_KNOCKOUT_ALPHA_CANVAS_H_
