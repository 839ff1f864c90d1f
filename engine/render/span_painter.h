// Paints runs of coverage onto a canvas through a clip region, with one colour or the
// pixels of a paint source.
#ifndef ENGINE_RENDER_SPAN_PAINTER_H_
#define ENGINE_RENDER_SPAN_PAINTER_H_

#include <cstdint>
#include <vector>

#include "engine/color/transfer_function.h"
#include "engine/page/graphics_state.h"
#include "engine/render/canvas.h"
#include "engine/render/clip_region.h"
#include "engine/render/paint_source.h"

namespace engine::render {

class Rasterizer;

struct Paint {
  // The colour, or with a source only its alpha (a constant opacity over the source).
  Rgba color;
  const PaintSource* source = nullptr;
  page::BlendMode blend = page::BlendMode::kNormal;
  // Maps the colour or the source's colours before they are painted; null leaves them.
  const color::TransferTable* transfer = nullptr;
};

// `color` with its red, green and blue through `transfer` (null: unchanged).
Rgba ThroughTransfer(Rgba color, const color::TransferTable* transfer);

class SpanPainter {
 public:
  SpanPainter(Canvas& canvas, const ClipRegion& clip, const Paint& paint);

  // Paints pixels x to x + len - 1 of row y with the coverage `covers` (null: full).
  void Span(int y, int x, int len, const uint8_t* covers);
  // Paints pixels x to x + len - 1 of row y in the paint's colour with three coverage values
  // per pixel (red, green, blue sub-pixels); the paint has no source.
  void LcdSpan(int y, int x, int len, const uint8_t* covers);
  // Paints `height` rows of `width` pixels from (x, y) on in the paint's colour, with the
  // coverage rows one after another in `covers`, three values per pixel when `lcd` (as
  // LcdSpan); the paint has no source. A glyph mask comes this way.
  void Block(int x, int y, int width, int height, const uint8_t* covers, bool lcd);
  // Paints everything the rasterizer covers.
  void Fill(Rasterizer& rasterizer);

 private:
  // Cuts the span [x, x + len) of row y to the clip box and the canvas: false when nothing
  // is left, else its first pixel and length.
  bool CutSpan(int y, int x, int len, int* from, int* count) const;

  Canvas& canvas_;
  // The clip box within the canvas: spans are cut to it.
  geom::IntRect box_;
  const ClipRegion& clip_;
  Paint paint_;
  std::vector<uint8_t> covers_;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SPAN_PAINTER_H_
