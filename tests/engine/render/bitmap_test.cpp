// Colour combination of Bitmap::CompositeRect in every format, with its own alpha and in
// both byte orders, as form-field highlights use it.
#include "engine/render/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine::render {
namespace {

struct CompositeCase {
  int format;
  bool red_first;
  uint8_t before[4];
  uint32_t color;
  uint8_t after[4];
};

TEST(BitmapCompositeTest, BlendsExactly) {
  const CompositeCase cases[] = {
      // Grey: (old × (255 − A) + grey × A) / 255 with grey (30R + 59G + 11B) / 100.
      {1, false, {100, 0, 0, 0}, 0x80FF0000, {(100 * 127 + 76 * 128) / 255, 0, 0, 0}},
      {1, false, {100, 0, 0, 0}, 0x00FF0000, {100, 0, 0, 0}},
      // BGR and BGRx: each colour byte mixed; the spare byte becomes 255 in blue-first order
      // and keeps its value in red-first order.
      {2,
       false,
       {10, 20, 30, 7},
       0x40C08040,
       {(10 * 191 + 0x40 * 64) / 255, (20 * 191 + 0x80 * 64) / 255, (30 * 191 + 0xC0 * 64) / 255,
        7}},
      {3,
       false,
       {10, 20, 30, 7},
       0x40C08040,
       {(10 * 191 + 0x40 * 64) / 255, (20 * 191 + 0x80 * 64) / 255, (30 * 191 + 0xC0 * 64) / 255,
        255}},
      {3,
       true,
       {10, 20, 30, 7},
       0x40C08040,
       {(10 * 191 + 0xC0 * 64) / 255, (20 * 191 + 0x80 * 64) / 255, (30 * 191 + 0x40 * 64) / 255,
        7}},
      {3, true, {10, 20, 30, 7}, 0xFFC08040, {0xC0, 0x80, 0x40, 255}},
      // BGRA: straight alpha.
      {4, true, {0, 0, 0, 0}, 0x80FF0000, {255, 0, 0, 128}},
      {4, true, {0, 0, 0, 128}, 0x80FF0000, {170, 0, 0, 192}},
      {4, false, {255, 255, 255, 255}, 0x80FF0000, {127, 127, 255, 255}},
  };
  for (const CompositeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format << " red first " << c.red_first
                                      << " colour " << std::hex << c.color);
    uint8_t pixel[4];
    std::memcpy(pixel, c.before, 4);
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(1, 1, c.format, pixel, 4);
    ASSERT_NE(bitmap, nullptr);
    bitmap->CompositeRect(0, 0, 1, 1, c.color, c.red_first);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>(c.after, c.after + 4));
  }
}

TEST(BitmapCompositeTest, TouchesOnlyTheRectangle) {
  std::vector<uint8_t> pixels(4 * 4, 0);
  std::unique_ptr<Bitmap> bitmap = Bitmap::Create(4, 4, 1, pixels.data(), 4);
  bitmap->CompositeRect(1, 2, 3, 4, 0xFFFFFFFF, false);
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0};
  EXPECT_EQ(pixels, expected);
}

TEST(BitmapReferenceTest, LastReferenceEndsTheBitmap) {
  Bitmap* bitmap = Bitmap::Create(2, 2, 4, nullptr, 0).release();
  {
    ScopedBitmapReference hold(bitmap);
    // The handle's reference goes first; the drawing call's reference keeps it alive.
    EXPECT_FALSE(bitmap->Release());
    EXPECT_EQ(bitmap->width(), 2);
  }
}

}  // namespace
}  // namespace engine::render
