// Coverage spans through the clip onto the canvas.
#include "engine/render/span_painter.h"

#include <algorithm>

#include "engine/render/blend.h"
#include "engine/render/rasterizer.h"

namespace engine::render {

// Each colour channel goes through its own table, and alpha is left as it is.
Rgba ThroughTransfer(Rgba color, const color::TransferTable* transfer) {
  if (!transfer) return color;
  return {transfer->channels[0][color.r], transfer->channels[1][color.g],
          transfer->channels[2][color.b], color.a};
}

// A plain colour is passed through the transfer once here. A source's pixels instead go through it
// per span in Span.
SpanPainter::SpanPainter(Canvas& canvas, const ClipRegion& clip, const Paint& paint)
    : canvas_(canvas), box_(canvas.bounds().Intersect(clip.box())), clip_(clip), paint_(paint) {
  if (!paint_.source) paint_.color = ThroughTransfer(paint_.color, paint_.transfer);
}

// Rows outside the box are dropped, and columns are clamped to it. For example, with box columns
// [10, 100), x = 5 and len = 20 give from 10 and count 15, while x = 95 and len = 10 give from 95
// and count 5.
bool SpanPainter::CutSpan(int y, int x, int len, int* from, int* count) const {
  if (y < box_.top || y >= box_.bottom) return false;
  *from = std::max(x, box_.left);
  *count = std::min(x + len, box_.right) - *from;
  return *count > 0;
}

void SpanPainter::Span(int y, int x, int len, const uint8_t* covers) {
  int from, count;
  if (!CutSpan(y, x, len, &from, &count)) return;
  // covers is indexed from x, so it is advanced by the pixels cut off on the left.
  if (covers) covers += from - x;
  const uint8_t* clip_row = clip_.Row(y);
  if (clip_row) {
    // The clip row is indexed from the clip box's left edge, not from 0.
    clip_row += from - clip_.box().left;
    covers_.resize(count);
    for (int i = 0; i < count; ++i) {
      // The clip coverage multiplies the span's coverage, and full coverage takes the clip value
      // directly. The result lives in covers_, which is reused across calls.
      covers_[i] = static_cast<uint8_t>(covers ? Div255(covers[i] * clip_row[i]) : clip_row[i]);
    }
    covers = covers_.data();
  }
  if (!paint_.source) {
    canvas_.PaintColor(from, y, count, covers, paint_.color, paint_.blend);
    return;
  }
  pixels_.resize(static_cast<size_t>(count) * 4);
  paint_.source->Generate(from, y, count, pixels_.data());
  // The transfer applies only to RGB and runs after Generate, so the source produces untransferred
  // colours.
  if (paint_.transfer) {
    const color::TransferTable& t = *paint_.transfer;
    for (int i = 0; i < count; ++i) {
      uint8_t* p = &pixels_[4 * i];
      p[0] = t.channels[0][p[0]];
      p[1] = t.channels[1][p[1]];
      p[2] = t.channels[2][p[2]];
    }
  }
  // The paint's alpha acts as a constant opacity over every source pixel, and this loop is skipped
  // when that alpha is 255.
  if (paint_.color.a != 255) {
    for (int i = 0; i < count; ++i)
      pixels_[4 * i + 3] = Div255(pixels_[4 * i + 3] * paint_.color.a);
  }
  canvas_.PaintPixels(from, y, count, covers, pixels_.data(), paint_.blend);
}

void SpanPainter::LcdSpan(int y, int x, int len, const uint8_t* covers) {
  int from, count;
  if (!CutSpan(y, x, len, &from, &count)) return;
  // Three coverage values per pixel, so the offset is tripled. covers is read directly here, so it
  // must not be null.
  covers += 3 * (from - x);
  const uint8_t* clip_row = clip_.Row(y);
  if (clip_row) {
    clip_row += from - clip_.box().left;
    covers_.resize(3 * static_cast<size_t>(count));
    for (int i = 0; i < 3 * count; ++i) {
      // Every sub-pixel uses the clip value of its own pixel, i / 3.
      covers_[i] = static_cast<uint8_t>(Div255(covers[i] * clip_row[i / 3]));
    }
    covers = covers_.data();
  }
  canvas_.PaintColorLcd(from, y, count, covers, paint_.color, paint_.blend);
}

void SpanPainter::Block(int x, int y, int width, int height, const uint8_t* covers, bool lcd) {
  const bool inside =
      x >= box_.left && y >= box_.top && x + width <= box_.right && y + height <= box_.bottom;
  // A block wholly inside an unmasked clip goes to the canvas in one call, which spares the
  // per-row cutting and dispatch.
  if (!lcd && !paint_.source && inside && !clip_.has_mask()) {
    canvas_.PaintColorBlock(x, y, width, height, covers, paint_.color, paint_.blend);
    return;
  }
  // The stride between coverage rows is width, or 3 × width for LCD.
  const size_t row_size = static_cast<size_t>(width) * (lcd ? 3 : 1);
  for (int row = 0; row < height; ++row, covers += row_size) {
    if (lcd) {
      LcdSpan(y + row, x, width, covers);
    } else {
      Span(y + row, x, width, covers);
    }
  }
}

// Every rasterizer span goes through Span, so clipping, the source and the transfer all apply.
void SpanPainter::Fill(Rasterizer& rasterizer) {
  rasterizer.Sweep(
      [this](int y, int x, int len, const uint8_t* covers) { Span(y, x, len, covers); });
}

}  // namespace engine::render
