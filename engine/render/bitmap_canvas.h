// The target bitmap as a canvas: spans are composited straight into its pixels in the
// bitmap's own format and byte order, with grey output when asked.
#ifndef ENGINE_RENDER_BITMAP_CANVAS_H_
#define ENGINE_RENDER_BITMAP_CANVAS_H_

#include "engine/render/bitmap.h"
#include "engine/render/canvas.h"

namespace engine::render {

class BitmapCanvas : public Canvas {
 public:
  // `rgb_order` writes red before blue in formats 2 to 4; `grayscale` writes every colour as
  // its grey. `lcd` gives text sub-pixel coverage on formats 2 and 3 without `grayscale`.
  BitmapCanvas(Bitmap& bitmap, bool rgb_order, bool grayscale, bool lcd = false);

  geom::IntRect bounds() const override;
  void PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                  page::BlendMode blend) override;
  void PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                   page::BlendMode blend) override;
  void ReadBackdrop(int x, int y, int len, uint8_t* out) const override;
  bool PaintsLcd() const override { return lcd_; }
  void PaintColorLcd(int x, int y, int len, const uint8_t* covers, Rgba color,
                     page::BlendMode blend) override;
  void PaintColorBlock(int x, int y, int width, int height, const uint8_t* covers, Rgba color,
                       page::BlendMode blend) override;

 private:
  // True when `color` paints by the opaque-colour fast path: opaque, normal blend, colour
  // output.
  bool MixesOpaque(Rgba color, page::BlendMode blend) const;
  void FillOpaque(int x, int y, int len, Rgba color);
  template <typename Source>
  void Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                 Source source);

  Bitmap& bitmap_;
  // Byte offsets of red and blue within a pixel.
  int red_;
  int blue_;
  bool grayscale_;
  bool lcd_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_BITMAP_CANVAS_H_
