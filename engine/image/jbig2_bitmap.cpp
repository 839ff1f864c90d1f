// Combining JBIG2 bitmaps.
#include "engine/image/jbig2_bitmap.h"

#include <algorithm>

namespace engine::image {

namespace {

// Combines the rows of `other` into `bitmap` over columns [x0, x1) and rows [y0, y1), with
// `combine` applied per pixel; a template so that the operator is chosen once, not per pixel.
template <typename Combine>
void ComposeRows(Jbig2Bitmap* bitmap, const Jbig2Bitmap& other, int x, int y, int x0, int y0,
                 int x1, int y1, Combine combine) {
  for (int row = y0; row < y1; ++row) {
    uint8_t* out = bitmap->Row(row);
    const uint8_t* in = other.pixels.data() + static_cast<size_t>(row - y) * other.width;
    for (int column = x0; column < x1; ++column) {
      out[column] = combine(out[column], in[column - x]);
    }
  }
}

}  // namespace

void Jbig2Bitmap::Compose(const Jbig2Bitmap& other, int x, int y, int op) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(x) + other.width));
  const int y1 =
      static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(y) + other.height));
  switch (op) {
    case 0:
      ComposeRows(this, other, x, y, x0, y0, x1, y1,
                  [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d | s); });
      break;
    case 1:
      ComposeRows(this, other, x, y, x0, y0, x1, y1,
                  [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d & s); });
      break;
    case 2:
      ComposeRows(this, other, x, y, x0, y0, x1, y1,
                  [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d ^ s); });
      break;
    case 3:
      ComposeRows(this, other, x, y, x0, y0, x1, y1,
                  [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(1 - (d ^ s)); });
      break;
    default:
      ComposeRows(this, other, x, y, x0, y0, x1, y1, [](uint8_t, uint8_t s) { return s; });
      break;
  }
}

}  // namespace engine::image
