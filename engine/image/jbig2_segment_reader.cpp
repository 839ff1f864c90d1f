// The region segment information field.
#include "engine/image/jbig2_segment_reader.h"

#include <algorithm>

#include "engine/image/jbig2_bitmap.h"

namespace engine::image {

bool ReadRegionInfo(Jbig2Reader* reader, Jbig2RegionInfo* info) {
  if (!reader->Has(17)) return false;
  uint32_t width = reader->U32();
  uint32_t height = reader->U32();
  // Positions are kept within 2^30 either way: still beyond any page, and their sums with
  // sizes and their negations cannot overflow.
  constexpr int32_t kFar = 1 << 30;
  info->x = std::clamp(static_cast<int32_t>(reader->U32()), -kFar, kFar);
  info->y = std::clamp(static_cast<int32_t>(reader->U32()), -kFar, kFar);
  info->op = reader->U8() & 7;
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(kJbig2MaxDimension) ||
      height > static_cast<uint32_t>(kJbig2MaxDimension) ||
      static_cast<int64_t>(width) * height > kJbig2MaxPagePixels) {
    return false;
  }
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  return true;
}

}  // namespace engine::image
