// A source of colour for painting in device space: shadings, tiling patterns and the like
// produce pixels of their own instead of one constant colour.
#ifndef ENGINE_RENDER_PAINT_SOURCE_H_
#define ENGINE_RENDER_PAINT_SOURCE_H_

#include <cstdint>

namespace engine::render {

class PaintSource {
 public:
  virtual ~PaintSource() = default;
  // Writes `length` pixels of device row `y` from column `x` on into `rgba`, four bytes per
  // pixel, red, green, blue, alpha (straight, not premultiplied). A pixel is sampled at its
  // centre (x + 0.5, y + 0.5). Alpha 0 marks pixels the source does not cover.
  virtual void Generate(int x, int y, int length, uint8_t* rgba) const = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_PAINT_SOURCE_H_
