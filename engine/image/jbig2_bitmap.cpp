// Combining JBIG2 bitmaps.
#include "engine/image/jbig2_bitmap.h"

#include <algorithm>
#include <cstring>

namespace engine::image {

namespace {

// Combines the rows of `other` into `bitmap` over columns [x0, x1) and rows [y0, y1), with
// `combine` applied eight pixels at a time to words of pixel bytes; a template so that the
// operator is chosen once, not per pixel.
template <typename Combine>
void ComposeRows(Jbig2Bitmap* bitmap, const Jbig2Bitmap& other, int x, int y, int x0, int y0,
                 int x1, int y1, Combine combine) {
  if (x1 <= x0) return;
  const size_t count = static_cast<size_t>(x1 - x0);
  const size_t whole = count & ~size_t{7};
  const auto combine_word = [combine](uint8_t* out, const uint8_t* in, size_t bytes) {
    uint64_t d = 0;
    uint64_t s = 0;
    std::memcpy(&d, out, bytes);
    std::memcpy(&s, in, bytes);
    d = combine(d, s);
    std::memcpy(out, &d, bytes);
  };
  for (int row = y0; row < y1; ++row) {
    uint8_t* out = bitmap->Row(row) + x0;
    const uint8_t* in = other.pixels.data() + static_cast<size_t>(row - y) * other.width + (x0 - x);
    for (size_t i = 0; i < whole; i += 8) combine_word(out + i, in + i, 8);
    // The row's last pixels, fewer than a word: only they are loaded and stored.
    if (whole < count) combine_word(out + whole, in + whole, count - whole);
  }
}

// Every pixel byte of a word set to 1.
constexpr uint64_t kOnes = 0x0101010101010101u;

}  // namespace

void Jbig2Bitmap::Compose(const Jbig2Bitmap& other, int x, int y, int op) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(x) + other.width));
  const int y1 =
      static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(y) + other.height));
  switch (op) {
    case 0:
      ComposeRows(this, other, x, y, x0, y0, x1, y1, [](uint64_t d, uint64_t s) { return d | s; });
      break;
    case 1:
      ComposeRows(this, other, x, y, x0, y0, x1, y1, [](uint64_t d, uint64_t s) { return d & s; });
      break;
    case 2:
      ComposeRows(this, other, x, y, x0, y0, x1, y1, [](uint64_t d, uint64_t s) { return d ^ s; });
      break;
    case 3:
      ComposeRows(this, other, x, y, x0, y0, x1, y1,
                  [](uint64_t d, uint64_t s) { return d ^ s ^ kOnes; });
      break;
    default:
      ComposeRows(this, other, x, y, x0, y0, x1, y1, [](uint64_t, uint64_t s) { return s; });
      break;
  }
}

}  // namespace engine::image
