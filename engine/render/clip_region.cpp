// Clip regions: rectangle fast path, coverage masks for everything else.
#include "engine/render/clip_region.h"

#include <algorithm>
#include <cmath>

#include "engine/render/blend.h"
#include "engine/render/rasterizer.h"

namespace engine::render {
namespace {

// When `path` is one axis-aligned rectangle after mapping, its device rectangle with edges
// rounded to whole pixels.
bool AsDeviceRect(const geom::Path& path, const geom::Matrix& m, geom::IntRect* rect) {
  using Verb = geom::Path::Verb;
  const auto& verbs = path.verbs();
  size_t n = verbs.size();
  while (n > 0 && verbs[n - 1] == Verb::kClose) --n;
  // A closed rectangle is a move and three lines, or a move and four lines whose last point
  // returns to the first; trailing closes were already dropped.
  if (n != 4 && n != 5) return false;
  if (verbs[0] != Verb::kMove) return false;
  for (size_t i = 1; i < n; ++i) {
    if (verbs[i] != Verb::kLine) return false;
  }
  geom::Point p[5];
  // Move and line verbs each carry one point, so the first n points belong to the n verbs.
  for (size_t i = 0; i < n; ++i) p[i] = m.Apply(path.points()[i]);
  if (n == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
  // Each of the four sides, including the closing side from p[3] to p[0], must be horizontal or
  // vertical in device space; a rotated or skewed rectangle fails here and goes to the rasterizer
  // instead.
  for (int i = 0; i < 4; ++i) {
    const geom::Point& a = p[i];
    const geom::Point& b = p[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
  }
  float left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < 4; ++i) {
    left = std::min(left, p[i].x);
    right = std::max(right, p[i].x);
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  // Only NaN bounds fail this test, since every comparison with NaN is false.
  if (!(left <= right && top <= bottom)) return false;
  // A rectangle with an axis of zero extent has four distinct corners only in name.
  if (!(p[0].x != p[2].x && p[0].y != p[2].y)) {
    *rect = {};
    return true;
  }
  // Edges round to the nearest pixel: left 2.4 and right 7.5 give columns 2 up to 8. The clamp
  // keeps the int cast in range for huge or infinite edges.
  auto to_int = [](float v) {
    return static_cast<int>(std::clamp(std::floor(v + 0.5f), -1e9f, 1e9f));
  };
  *rect = {to_int(left), to_int(top), to_int(right), to_int(bottom)};
  return true;
}

}  // namespace

ClipRegion::ClipRegion(const geom::IntRect& box) : box_(box) {
  // Every empty region holds the same default box, so IsEmpty and Intersect see one form of
  // nothing.
  if (box_.IsEmpty()) box_ = {};
}

ClipRegion ClipRegion::IntersectPath(const geom::Path& path, const geom::Matrix& to_device,
                                     geom::FillRule rule, bool antialias) const {
  if (IsEmpty()) return ClipRegion();
  geom::IntRect rect;
  if (AsDeviceRect(path, to_device, &rect)) {
    ClipRegion out(box_.Intersect(rect));
    // Without a parent mask the rectangle is fully covered and needs no mask; otherwise the
    // parent's coverage is copied over the smaller box.
    if (out.IsEmpty() || mask_.empty()) return out;
    out.mask_.resize(static_cast<size_t>(out.box_.Width()) * out.box_.Height());
    for (int y = out.box_.top; y < out.box_.bottom; ++y) {
      std::copy_n(Row(y) + (out.box_.left - box_.left), out.box_.Width(),
                  &out.mask_[static_cast<size_t>(y - out.box_.top) * out.box_.Width()]);
    }
    return out;
  }
  // The rasterizer is bounded by this region's box, so no coverage is produced outside it.
  Rasterizer rasterizer(box_, antialias);
  rasterizer.SetFillRule(rule);
  // A path that cannot be filled clips everything away.
  if (!rasterizer.AddFill(path, to_device)) return ClipRegion();
  return IntersectCoverage(rasterizer);
}

ClipRegion ClipRegion::IntersectCoverage(Rasterizer& rasterizer) const {
  if (IsEmpty()) return ClipRegion();
  // Collect the covered rows first to bound the mask by what is actually covered.
  geom::IntRect covered{box_.right, box_.bottom, box_.left, box_.top};
  // The first sweep finds the bounding box of all spans. With no spans, `covered` keeps its
  // inverted starting edges and the intersection below is empty.
  rasterizer.Sweep([&](int y, int x, int len, const uint8_t*) {
    covered.left = std::min(covered.left, x);
    covered.right = std::max(covered.right, x + len);
    covered.top = std::min(covered.top, y);
    covered.bottom = std::max(covered.bottom, y + 1);
  });
  ClipRegion out(covered.Intersect(box_));
  if (out.IsEmpty()) return ClipRegion();
  const int width = out.box_.Width();
  // Pixels that no span reaches keep coverage 0.
  out.mask_.assign(static_cast<size_t>(width) * out.box_.Height(), 0);
  // The second sweep over the same coverage fills the mask; spans outside the shrunken box are cut
  // off.
  rasterizer.Sweep([&](int y, int x, int len, const uint8_t* covers) {
    if (y < out.box_.top || y >= out.box_.bottom) return;
    const int from = std::max(x, out.box_.left), to = std::min(x + len, out.box_.right);
    uint8_t* dst = &out.mask_[static_cast<size_t>(y - out.box_.top) * width];
    const uint8_t* parent = Row(y);
    for (int px = from; px < to; ++px) {
      // A null covers array means the whole span is fully covered.
      const int c = covers ? covers[px - x] : 255;
      // Coverage multiplies with the parent's: 128 over a parent of 255 gives Div255(32640) = 128.
      dst[px - out.box_.left] =
          static_cast<uint8_t>(parent ? Div255(c * parent[px - box_.left]) : c);
    }
  });
  return out;
}

ClipRegion ClipRegion::MultiplyMask(const geom::IntRect& mask_box, const std::vector<uint8_t>& mask,
                                    uint8_t outside) const {
  // With outside 0, nothing beyond mask_box survives, so the box shrinks to it; otherwise the
  // whole box stays and those pixels take `outside`.
  ClipRegion out(outside == 0 ? box_.Intersect(mask_box) : box_);
  if (out.IsEmpty()) return ClipRegion();
  const int width = out.box_.Width();
  out.mask_.assign(static_cast<size_t>(width) * out.box_.Height(), 0);
  for (int y = out.box_.top; y < out.box_.bottom; ++y) {
    uint8_t* dst = &out.mask_[static_cast<size_t>(y - out.box_.top) * width];
    const uint8_t* parent = Row(y);
    const bool mask_row = y >= mask_box.top && y < mask_box.bottom;
    for (int x = out.box_.left; x < out.box_.right; ++x) {
      int m = outside;
      if (mask_row && x >= mask_box.left && x < mask_box.right) {
        m = mask[static_cast<size_t>(y - mask_box.top) * mask_box.Width() + (x - mask_box.left)];
      }
      // Without a parent mask every pixel counts as 255. The result always carries a mask, even
      // when all of it is 255.
      const int p = parent ? parent[x - box_.left] : 255;
      dst[x - out.box_.left] = static_cast<uint8_t>(Div255(m * p));
    }
  }
  return out;
}

}  // namespace engine::render
