// Combining JBIG2 bitmaps: every operator on every pair of pixel values, and placements
// that reach past each edge of the destination.
#include "engine/image/jbig2_bitmap.h"

#include <gtest/gtest.h>

namespace engine::image {
namespace {

TEST(Jbig2BitmapTest, ComposeAppliesEachOperatorToEachPixelPair) {
  // Destination row 0 0 1 1, source row 0 1 0 1: every (d, s) pair once.
  const struct {
    int op;
    uint8_t expected[4];
  } cases[] = {
      {0, {0, 1, 1, 1}},  // or
      {1, {0, 0, 0, 1}},  // and
      {2, {0, 1, 1, 0}},  // xor
      {3, {1, 0, 0, 1}},  // xnor
      {4, {0, 1, 0, 1}},  // replace
  };
  // Repeated five times, so that rows hold whole words of pixels and a part of one.
  constexpr int kRepeats = 5;
  for (const auto& c : cases) {
    Jbig2Bitmap destination(4 * kRepeats, 1);
    Jbig2Bitmap source(4 * kRepeats, 1);
    for (int x = 0; x < 4 * kRepeats; ++x) {
      destination.pixels[x] = x % 4 >= 2;
      source.pixels[x] = x % 2;
    }
    destination.Compose(source, 0, 0, c.op);
    for (int x = 0; x < 4 * kRepeats; ++x) {
      EXPECT_EQ(destination.Get(x, 0), c.expected[x % 4]) << c.op << " " << x;
    }
  }
}

TEST(Jbig2BitmapTest, ComposeClipsToTheDestination) {
  const struct {
    int x;
    int y;
  } placements[] = {{-1, -1}, {2, 1}, {-2, 2}, {3, -2}, {5, 0}, {0, 5}};
  for (const auto& p : placements) {
    Jbig2Bitmap destination(4, 3);
    Jbig2Bitmap source(3, 2, 1);
    destination.Compose(source, p.x, p.y, 4);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool inside = x >= p.x && x < p.x + 3 && y >= p.y && y < p.y + 2;
        EXPECT_EQ(destination.Get(x, y), inside ? 1 : 0)
            << p.x << "," << p.y << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace engine::image
