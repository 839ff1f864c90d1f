// Combining JBIG2 bitmaps.
#include "engine/image/jbig2_bitmap.h"

#include <algorithm>

namespace engine::image {

void Jbig2Bitmap::Compose(const Jbig2Bitmap& other, int x, int y, int op) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(x) + other.width));
  const int y1 =
      static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(y) + other.height));
  for (int row = y0; row < y1; ++row) {
    uint8_t* out = &pixels[static_cast<size_t>(row) * width];
    const uint8_t* in = other.pixels.data() + static_cast<size_t>(row - y) * other.width;
    for (int column = x0; column < x1; ++column) {
      const uint8_t s = in[column - x];
      uint8_t& d = out[column];
      switch (op) {
        case 0:
          d |= s;
          break;
        case 1:
          d &= s;
          break;
        case 2:
          d ^= s;
          break;
        case 3:
          d = static_cast<uint8_t>(1 - (d ^ s));
          break;
        default:
          d = s;
          break;
      }
    }
  }
}

}  // namespace engine::image
