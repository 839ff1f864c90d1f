// An offscreen canvas of premultiplied RGBA pixels over a device rectangle: transparency
// groups and soft masks are drawn into one and then composited back. A group's layer starts
// transparent (isolated) or from the content beneath it (non-isolated), and in a knockout
// group each object composites against that initial backdrop instead of earlier objects, so
// that even an object with no opacity knocks out what earlier objects drew beneath it. A
// group that composites in a grey colour space turns what is painted into it grey.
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
  // A group's layer over `box`: with `backdrop` (non-isolated) it starts as a copy of the
  // backdrop's pixels there and keeps the group's own alpha apart, for RemoveBackdrop.
  Layer(const geom::IntRect& box, const Canvas* backdrop, bool knockout);

  geom::IntRect bounds() const override { return box_; }
  void PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                  page::BlendMode blend) override;
  void PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                   page::BlendMode blend) override;
  void ReadBackdrop(int x, int y, int len, uint8_t* out) const override;
  bool Knockout() const override { return knockout_; }
  bool TracksShape() const override { return knockout_ || !shape_.empty(); }

  // Writes `len` straight RGBA pixels of row y from column x into `out`.
  void ReadStraight(int x, int y, int len, uint8_t* out) const;

  // Keeps the group's shape, the union of its objects' coverage, apart from its alpha: a
  // group that is one object of a knockout group replaces earlier objects by its shape.
  void TrackShape();
  // The group's shape in row y from the box's left edge; null unless tracked.
  const uint8_t* ShapeRow(int y) const {
    return shape_.empty() ? nullptr : &shape_[Offset(box_.left, y) / 4];
  }
  // Like ReadStraight, but with the shape tracked the alpha is the opacity alone: the
  // group's alpha divided by its shape.
  void ReadOpacity(int x, int y, int len, uint8_t* out) const;

  // Turns every colour painted here grey: the layer of an isolated group whose colour space
  // has one component, in which its objects are composited.
  void set_gray() { gray_ = true; }

  // Premultiplied pixels of device row y, from the box's left edge.
  uint8_t* Row(int y) { return &pixels_[Offset(box_.left, y)]; }
  const uint8_t* Row(int y) const { return &pixels_[Offset(box_.left, y)]; }

  // Turns a non-isolated group's pixels into the group's own result: the colour with the
  // backdrop's contribution taken out, and the alpha the group's objects added. Compositing
  // that onto the backdrop with Normal blending and full opacity gives back the pixels as
  // they were drawn. Without a backdrop there is nothing to take out.
  void RemoveBackdrop();

 private:
  // Puts the initial backdrop back in proportion to `covers` (null: fully): an object with
  // shape but no opacity in a knockout group.
  void KnockOut(int x, int y, int len, const uint8_t* covers);

  template <typename Source>
  void Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                 Source source);

  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y - box_.top) * box_.Width() + (x - box_.left)) * 4;
  }

  geom::IntRect box_;
  std::vector<uint8_t> pixels_;
  // The initial backdrop (premultiplied) of a non-isolated group; empty when transparent.
  std::vector<uint8_t> initial_;
  // The alpha of the group's objects alone, one byte a pixel, kept with a backdrop.
  std::vector<uint8_t> group_alpha_;
  // The group's shape, one byte a pixel, when tracked.
  std::vector<uint8_t> shape_;
  bool knockout_ = false;
  bool gray_ = false;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_LAYER_H_
