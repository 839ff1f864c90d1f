// Where painting may happen and how much of each pixel: a device rectangle and, when the
// clip is not just that rectangle, an 8-bit coverage per pixel of it. Clipping paths,
// text clips and soft masks all end up as one of these.
#ifndef ENGINE_RENDER_CLIP_REGION_H_
#define ENGINE_RENDER_CLIP_REGION_H_

#include <cstdint>
#include <vector>

#include "engine/geom/matrix.h"
#include "engine/geom/path.h"
#include "engine/geom/rect.h"

namespace engine::render {

class Rasterizer;

class ClipRegion {
 public:
  ClipRegion() = default;
  // All of `box`, fully covered.
  explicit ClipRegion(const geom::IntRect& box);

  const geom::IntRect& box() const { return box_; }
  bool IsEmpty() const { return box_.IsEmpty(); }
  bool has_mask() const { return !mask_.empty(); }

  // Coverage of row y from the box's left edge on; null when the whole box is covered.
  const uint8_t* Row(int y) const {
    return mask_.empty() ? nullptr : &mask_[static_cast<size_t>(y - box_.top) * box_.Width()];
  }

  // The part of this region that `path`, mapped by `to_device` and filled by `rule`, covers.
  ClipRegion IntersectPath(const geom::Path& path, const geom::Matrix& to_device,
                           geom::FillRule rule, bool antialias) const;
  // The part of this region that the rasterizer's coverage covers.
  ClipRegion IntersectCoverage(Rasterizer& rasterizer) const;
  // This region with each pixel's coverage multiplied by the mask's values; `mask_box` is
  // the device rectangle of `mask` (one byte per pixel). Outside it the mask counts as
  // `outside`.
  ClipRegion MultiplyMask(const geom::IntRect& mask_box, const std::vector<uint8_t>& mask,
                          uint8_t outside) const;
  // Bytes the mask occupies.
  size_t MemorySize() const { return mask_.size(); }

 private:
  geom::IntRect box_;
  std::vector<uint8_t> mask_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_CLIP_REGION_H_
