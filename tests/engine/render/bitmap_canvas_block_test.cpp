// Blocks of coverage painted onto a bitmap canvas at once give the same pixels as the same
// rows painted one by one, in every format, byte order and backdrop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/bitmap_canvas.h"

namespace engine::render {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 64;

// A bitmap whose pixel bytes run through all values, so that opaque, clear and partly
// transparent backdrops all occur.
std::unique_ptr<Bitmap> Backdrop(int format, uint8_t alpha_byte) {
  std::unique_ptr<Bitmap> bitmap = Bitmap::Create(kWidth, kHeight, format, nullptr, 0);
  const int bpp = bitmap->bytes_per_pixel();
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = bitmap->row(y);
    for (int i = 0; i < kWidth * bpp; ++i) row[i] = static_cast<uint8_t>(37 * (y * kWidth + i));
    if (bpp == 4 && alpha_byte != 1) {
      for (int x = 0; x < kWidth; ++x) row[4 * x + 3] = alpha_byte;
    }
  }
  return bitmap;
}

TEST(BitmapCanvasBlockTest, MatchesRowByRowPainting) {
  std::vector<uint8_t> covers(kWidth * kHeight);
  for (size_t i = 0; i < covers.size(); ++i) covers[i] = static_cast<uint8_t>(i * 7 % 256);
  covers[3] = 0;
  covers[4] = 255;
  // The alpha byte of the backdrop: opaque, clear, or (1) varying.
  for (uint8_t alpha_byte : {255, 0, 1}) {
    for (int format = 1; format <= 4; ++format) {
      for (bool red_first : {false, true}) {
        for (Rgba color : {Rgba{200, 30, 90, 255}, Rgba{10, 250, 0, 128}}) {
          SCOPED_TRACE(testing::Message()
                       << "format " << format << " red first " << red_first << " alpha "
                       << int(color.a) << " backdrop alpha " << int(alpha_byte));
          auto by_block = Backdrop(format, alpha_byte);
          auto by_row = Backdrop(format, alpha_byte);
          BitmapCanvas block_canvas(*by_block, red_first, false);
          BitmapCanvas row_canvas(*by_row, red_first, false);
          block_canvas.PaintColorBlock(1, 2, kWidth - 2, kHeight - 4, covers.data(), color,
                                       page::BlendMode::kNormal);
          for (int row = 0; row < kHeight - 4; ++row) {
            row_canvas.PaintColor(1, 2 + row, kWidth - 2, &covers[row * (kWidth - 2)], color,
                                  page::BlendMode::kNormal);
          }
          for (int y = 0; y < kHeight; ++y) {
            ASSERT_EQ(
                std::memcmp(by_block->row(y), by_row->row(y), kWidth * by_block->bytes_per_pixel()),
                0)
                << "row " << y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine::render
