// Turns fills and strokes of paths into anti-aliased (or aliased) coverage spans in device
// space, on AGG's scanline rasterizer. Paths with non-finite coordinates are skipped, huge
// ones are clamped and dashes too fine to draw are drawn solid, so that no input makes the
// work unbounded.
#ifndef ENGINE_RENDER_RASTERIZER_H_
#define ENGINE_RENDER_RASTERIZER_H_

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>

#include <cstdint>
#include <vector>

#include "engine/geom/matrix.h"
#include "engine/geom/path.h"
#include "engine/geom/rect.h"
#include "engine/page/graphics_state.h"

namespace engine::render {

class Rasterizer {
 public:
  // What a rasterizer takes: any path, its lines clipped to the box, or only fills whose
  // points all lie within the box (as a glyph's outline within its bounds), whose lines need
  // no clipping: that spares a fair part of the work on small paths.
  enum class Paths { kAny, kFillsWithin };

  // Coverage outside `clip` (device pixels) is never produced. With kFillsWithin, a fill with
  // a point outside `clip` is skipped, and so is every stroke.
  Rasterizer(const geom::IntRect& clip, bool antialias, Paths paths = Paths::kAny);

  // Adds the interior of `path` mapped by `to_device`. False when the path was skipped.
  bool AddFill(const geom::Path& path, const geom::Matrix& to_device);
  // Adds the stroke of `path` (in user space) with the line state, widths and dashes in user
  // space, mapped by `to_device`. Lines thinner than a device pixel are drawn one pixel wide.
  bool AddStroke(const geom::Path& path, const geom::Matrix& to_device,
                 const page::LineState& line);

  void SetFillRule(geom::FillRule rule);
  // Drops everything added so far.
  void Reset();

  // Calls span(y, x, len, covers) for every run of covered pixels, top to bottom; covers
  // is null for a run of full coverage.
  template <typename Span>
  void Sweep(Span&& span) {
    if (!ras_.rewind_scanlines()) return;
    scanline_.reset(ras_.min_x(), ras_.max_x());
    while (ras_.sweep_scanline(scanline_)) {
      const int y = scanline_.y();
      unsigned count = scanline_.num_spans();
      for (auto it = scanline_.begin(); count > 0; --count, ++it) {
        const int x = static_cast<int>(it->x);
        if (it->len > 0) {
          span(y, x, static_cast<int>(it->len), it->covers);
        } else if (*it->covers == 255) {
          span(y, x, static_cast<int>(-it->len), static_cast<const uint8_t*>(nullptr));
        } else {
          solid_.assign(-it->len, *it->covers);
          span(y, x, static_cast<int>(-it->len), solid_.data());
        }
      }
    }
  }

 private:
  geom::IntRect clip_;
  Paths paths_;
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras_;
  agg::scanline_p8 scanline_;
  std::vector<uint8_t> solid_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_RASTERIZER_H_
