// Bitmaps through the host interface: creation limits, strides, memory, fills and their
// colour combination.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "PDFium.h"

namespace {

// Every test initializes the library before making bitmaps.
class BitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { PDFium_InitLibrary(); }
};

// Destroys a bitmap at the end of a scope.
struct BitmapGuard {
  // Also holds the null handle of a refused creation; destroying null is accepted, as NullHandles
  // checks.
  FPDF_BITMAP bitmap;
  ~BitmapGuard() { PDFium_DestroyBitmap(bitmap); }
};

struct CreateCase {
  int width;
  int height;
  int format;
  int stride;
  bool host_memory;
  bool accepted;
  int expected_stride;
};

TEST_F(BitmapTest, CreationTestsAndStrideRule) {
  // Static so that the bitmaps made on it by the cases never point into stack memory.
  static uint8_t host[16];
  // Formats 1 to 4 use 1, 3, 4 and 4 bytes per pixel. Stride 0 gives width × bytes rounded up to a
  // multiple of 4 (width 5: 5 → 8, 15 → 16, 20), and a given stride is kept. Rows are limited to
  // 536870908 bytes: 134217727 × 4 fits, 134217728 × 4 does not, and 178956970 × 3 = 536870910
  // rounds up to 536870912 and is refused. 32768 rows of 131072 bytes reach 2^32 and are refused,
  // while 32767 rows pass.
  const CreateCase cases[] = {
      {10, 10, 0, 0, false, false, 0},
      {10, 10, 5, 0, false, false, 0},
      {10, 10, -1, 0, false, false, 0},
      {0, 10, 4, 0, false, false, 0},
      {10, -1, 4, 0, false, false, 0},
      {100, 1, 4, 0, false, true, 400},
      {5, 1, 2, 0, false, true, 16},
      {5, 1, 1, 0, false, true, 8},
      {5, 1, 3, 0, false, true, 20},
      {3, 2, 4, 100, false, true, 100},
      // Width limit of formats 3 and 4 with the engine's stride.
      {134217727, 1, 4, 0, false, true, 536870908},
      {134217728, 1, 4, 0, false, false, 0},
      {134217728, 1, 3, 0, true, false, 0},
      {178956969, 1, 2, 0, true, true, 536870908},
      {178956970, 1, 2, 0, true, false, 0},
      {536870908, 1, 1, 0, true, true, 536870908},
      {536870909, 1, 1, 0, true, false, 0},
      // stride × height must stay below 2^32.
      {32768, 32768, 4, 0, false, false, 0},
      {32768, 32767, 4, 0, true, true, 131072},
      {1, 65536, 4, 65536, true, false, 0},
      // A stride that cannot hold one row, or a negative one, is refused.
      {10, 1, 4, 39, true, false, 0},
      {10, 1, 4, -40, true, false, 0},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << "x" << c.height << " format " << c.format << " stride " << c.stride);
    BitmapGuard guard{
        PDFium_CreateBitmap(c.width, c.height, c.format, c.host_memory ? host : nullptr, c.stride)};
    // Acceptance is asserted first; the stride is compared only for accepted cases.
    ASSERT_EQ(guard.bitmap != nullptr, c.accepted);
    if (c.accepted) EXPECT_EQ(PDFium_GetBitmapStride(guard.bitmap), c.expected_stride);
  }
}

// The whole of stride × height must be zero in every format, row padding included.
TEST_F(BitmapTest, EngineMemoryIsZeroed) {
  for (int format = 1; format <= 4; ++format) {
    BitmapGuard guard{PDFium_CreateBitmap(37, 23, format, nullptr, 0)};
    ASSERT_NE(guard.bitmap, nullptr);
    const uint8_t* pixels = static_cast<uint8_t*>(PDFium_GetBitmapBuffer(guard.bitmap));
    ASSERT_NE(pixels, nullptr);
    const size_t size = static_cast<size_t>(PDFium_GetBitmapStride(guard.bitmap)) * 23;
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), std::vector<uint8_t>(size, 0));
  }
}

TEST_F(BitmapTest, HostMemoryIsUsedInPlaceAndKept) {
  std::vector<uint8_t> memory(64 * 4, 0x5A);
  // Stride 64 for 10 pixels of 4 bytes leaves 24 bytes of slack at the end of each row.
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(10, 4, 4, memory.data(), 64);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PDFium_GetBitmapBuffer(bitmap), memory.data());
  EXPECT_EQ(PDFium_GetBitmapStride(bitmap), 64);
  // Creating the bitmap leaves the host's bytes unchanged.
  EXPECT_EQ(memory, std::vector<uint8_t>(64 * 4, 0x5A));
  // The colour is ARGB, stored in memory as B, G, R, A: 0x30, 0x20, 0x10, 0xFF.
  PDFium_FillRectBitmap(bitmap, 0, 0, 10, 4, 0xFF102030);
  PDFium_DestroyBitmap(bitmap);
  // The host's bytes stay as the fill left them; the slack after each row is untouched.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 10; ++x) {
      const uint8_t* p = &memory[y * 64 + x * 4];
      EXPECT_EQ(p[0], 0x30);
      EXPECT_EQ(p[1], 0x20);
      EXPECT_EQ(p[2], 0x10);
      EXPECT_EQ(p[3], 0xFF);
    }
    for (int i = 40; i < 64; ++i) EXPECT_EQ(memory[y * 64 + i], 0x5A);
  }
}

// Each call with a null handle must return without touching memory; the getters answer 0 and null.
TEST_F(BitmapTest, NullHandles) {
  EXPECT_EQ(PDFium_GetBitmapStride(nullptr), 0);
  EXPECT_EQ(PDFium_GetBitmapBuffer(nullptr), nullptr);
  PDFium_FillRectBitmap(nullptr, 0, 0, 10, 10, 0xFFFFFFFF);
  PDFium_RenderPageBitmap(nullptr, nullptr, 0, 0, 10, 10, 0, 0);
  PDFium_DestroyBitmap(nullptr);
}

struct FillCase {
  int format;
  uint8_t before[4];
  unsigned long color;
  uint8_t after[4];
};

// One pixel of each format, filled over a known starting value.
TEST_F(BitmapTest, FillCombinesColourExactly) {
  // In format 4, a colour with alpha 128 over a transparent pixel is stored as it is. Over white
  // it gives 255 × 127/255 = 127 in blue and green. Over black at alpha 128 the result alpha is
  // 128 + 128 − 128 × 128/255 ≈ 192, and red is 255 × 128/192 = 170. Alpha 0 leaves the pixel
  // unchanged. Format 3 sets its fourth byte to 255, format 2 leaves it alone, and format 1 writes
  // one grey byte, where green weighs most and blue least.
  const FillCase cases[] = {
      {4, {0, 0, 0, 0}, 0x80FF0000, {0, 0, 255, 128}},
      {4, {255, 255, 255, 255}, 0x80FF0000, {127, 127, 255, 255}},
      {4, {0, 0, 0, 128}, 0x80FF0000, {0, 0, 170, 192}},
      {4, {1, 2, 3, 4}, 0x00FFFFFF, {1, 2, 3, 4}},
      {4, {1, 2, 3, 4}, 0xFF0000FF, {255, 0, 0, 255}},
      // Formats 1 to 3 take every colour as opaque.
      {3, {1, 2, 3, 4}, 0x00FFFFFF, {255, 255, 255, 255}},
      {3, {1, 2, 3, 4}, 0x40336699, {0x99, 0x66, 0x33, 255}},
      {2, {1, 2, 3, 9}, 0x00FFFFFF, {255, 255, 255, 9}},
      {2, {1, 2, 3, 9}, 0x80112233, {0x33, 0x22, 0x11, 9}},
      {1, {7, 9, 9, 9}, 0xFF0000FF, {28, 9, 9, 9}},
      {1, {7, 9, 9, 9}, 0xFFFFFFFF, {255, 9, 9, 9}},
      {1, {7, 9, 9, 9}, 0xFFFF0000, {76, 9, 9, 9}},
      {1, {7, 9, 9, 9}, 0xFF00FF00, {150, 9, 9, 9}},
      // Only the low 32 bits of the colour count.
      {4, {0, 0, 0, 0}, 0x1FF00FF00UL, {0, 255, 0, 255}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "format " << c.format << " colour " << std::hex << c.color);
    uint8_t pixel[4];
    std::memcpy(pixel, c.before, 4);
    // The single pixel is host memory with stride 4, so the result is read straight from the array
    // afterwards.
    BitmapGuard guard{PDFium_CreateBitmap(1, 1, c.format, pixel, 4)};
    ASSERT_NE(guard.bitmap, nullptr);
    PDFium_FillRectBitmap(guard.bitmap, 0, 0, 1, 1, c.color);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>(c.after, c.after + 4));
  }
}

// Which pixels of a 20 by 20 grey bitmap a fill reaches.
std::vector<std::vector<bool>> FilledPixels(int left, int top, int width, int height) {
  std::vector<uint8_t> memory(20 * 20, 0);
  BitmapGuard guard{PDFium_CreateBitmap(20, 20, 1, memory.data(), 20)};
  PDFium_FillRectBitmap(guard.bitmap, left, top, width, height, 0xFFFFFFFF);
  std::vector<std::vector<bool>> filled(20, std::vector<bool>(20));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) filled[y][x] = memory[y * 20 + x] == 255;
  }
  return filled;
}

// The box is half-open: x0 ≤ x < x1 and y0 ≤ y < y1, so Box(0, 0, 0, 0) is empty.
std::vector<std::vector<bool>> Box(int x0, int y0, int x1, int y1) {
  std::vector<std::vector<bool>> filled(20, std::vector<bool>(20));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) filled[y][x] = true;
  }
  return filled;
}

TEST_F(BitmapTest, FillRectangleIsNormalizedAndClipped) {
  EXPECT_EQ(FilledPixels(-10, -10, 20, 20), Box(0, 0, 10, 10));
  // A negative width moves the left edge back: left 10 with width −5 covers x 5 to 9. A negative
  // height works the same way for rows.
  EXPECT_EQ(FilledPixels(10, 10, -5, 5), Box(5, 10, 10, 15));
  EXPECT_EQ(FilledPixels(10, 10, 5, -5), Box(10, 5, 15, 10));
  EXPECT_EQ(FilledPixels(15, 15, 100, 100), Box(15, 15, 20, 20));
  // A zero width or height fills nothing, and so does a rectangle that lies wholly off the bitmap
  // on either side.
  EXPECT_EQ(FilledPixels(3, 3, 0, 5), Box(0, 0, 0, 0));
  EXPECT_EQ(FilledPixels(3, 3, 5, 0), Box(0, 0, 0, 0));
  EXPECT_EQ(FilledPixels(20, 0, 5, 5), Box(0, 0, 0, 0));
  EXPECT_EQ(FilledPixels(-5, 0, 5, 5), Box(0, 0, 0, 0));
  // Edges far outside the bitmap never wrap round onto it.
  EXPECT_EQ(FilledPixels(2147483600, 0, 100, 5), Box(0, 0, 0, 0));
  EXPECT_EQ(FilledPixels(-2147483600, 0, -100, 5), Box(0, 0, 0, 0));
}

TEST_F(BitmapTest, FillLeavesRowSlackAlone) {
  // Format 2, width 5: stride 16, 15 bytes of pixels and one byte of slack per row.
  BitmapGuard guard{PDFium_CreateBitmap(5, 3, 2, nullptr, 0)};
  ASSERT_NE(guard.bitmap, nullptr);
  PDFium_FillRectBitmap(guard.bitmap, -1, -1, 100, 100, 0xFFABCDEF);
  const uint8_t* pixels = static_cast<uint8_t*>(PDFium_GetBitmapBuffer(guard.bitmap));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(pixels[y * 16 + x * 3], 0xEF);
      EXPECT_EQ(pixels[y * 16 + x * 3 + 1], 0xCD);
      EXPECT_EQ(pixels[y * 16 + x * 3 + 2], 0xAB);
    }
    // Byte 15 of each row lies past the 5 × 3 pixel bytes and must keep its zero.
    EXPECT_EQ(pixels[y * 16 + 15], 0);
  }
}

}  // namespace
