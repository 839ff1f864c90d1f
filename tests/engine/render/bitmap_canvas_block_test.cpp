// Blocks of coverage painted onto a bitmap canvas at once give the same pixels as the same
// rows painted one by one, and spans of one colour the same as spans of pixels of that
// colour, in every format, byte order and backdrop.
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

// Paints every case (backdrop alpha, format, byte order, colour) two ways, with
// first(canvas, colour) and second(canvas, colour), and expects the same bytes.
template <typename First, typename Second>
void ExpectSamePixels(First first, Second second) {
  // The alpha byte of the backdrop: opaque, clear, or (1) varying.
  for (uint8_t alpha_byte : {255, 0, 1}) {
    for (int format = 1; format <= 4; ++format) {
      for (bool red_first : {false, true}) {
        for (Rgba color : {Rgba{200, 30, 90, 255}, Rgba{10, 250, 0, 128}}) {
          SCOPED_TRACE(testing::Message()
                       << "format " << format << " red first " << red_first << " alpha "
                       << int(color.a) << " backdrop alpha " << int(alpha_byte));
          auto by_first = Backdrop(format, alpha_byte);
          auto by_second = Backdrop(format, alpha_byte);
          BitmapCanvas first_canvas(*by_first, red_first, false);
          BitmapCanvas second_canvas(*by_second, red_first, false);
          first(first_canvas, color);
          second(second_canvas, color);
          for (int y = 0; y < kHeight; ++y) {
            ASSERT_EQ(std::memcmp(by_first->row(y), by_second->row(y),
                                  kWidth * by_first->bytes_per_pixel()),
                      0)
                << "row " << y;
          }
        }
      }
    }
  }
}

TEST(BitmapCanvasBlockTest, MatchesRowByRowPainting) {
  std::vector<uint8_t> covers(kWidth * kHeight);
  for (size_t i = 0; i < covers.size(); ++i) covers[i] = static_cast<uint8_t>(i * 7 % 256);
  covers[3] = 0;
  covers[4] = 255;
  ExpectSamePixels(
      [&](BitmapCanvas& canvas, Rgba color) {
        canvas.PaintColorBlock(1, 2, kWidth - 2, kHeight - 4, covers.data(), color,
                               page::BlendMode::kNormal);
      },
      [&](BitmapCanvas& canvas, Rgba color) {
        for (int row = 0; row < kHeight - 4; ++row) {
          canvas.PaintColor(1, 2 + row, kWidth - 2, &covers[row * (kWidth - 2)], color,
                            page::BlendMode::kNormal);
        }
      });
}

// Rows of coverage in one colour, painted as a colour and as pixels of that colour, which
// take the general compositing path.
TEST(BitmapCanvasBlockTest, ColorSpansMatchPixelSpans) {
  std::vector<uint8_t> covers(kWidth);
  for (int i = 0; i < kWidth; ++i) covers[i] = static_cast<uint8_t>(i * 29 % 256);
  // Runs of four empty and four full covers, which are skipped and replaced whole.
  for (int i = 8; i < 12; ++i) covers[i] = 0;
  for (int i = 16; i < 20; ++i) covers[i] = 255;
  // Spans from several starts and of several lengths, so that groups of four pixels fall
  // differently and leave tails.
  auto span = [](int y, int* x, int* len) {
    *x = y % 5;
    *len = kWidth - *x - y % 7;
  };
  ExpectSamePixels(
      [&](BitmapCanvas& canvas, Rgba color) {
        for (int y = 0, x, len; y < kHeight; ++y) {
          span(y, &x, &len);
          canvas.PaintColor(x, y, len, covers.data(), color, page::BlendMode::kNormal);
        }
      },
      [&](BitmapCanvas& canvas, Rgba color) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < kWidth; ++i)
          rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
        for (int y = 0, x, len; y < kHeight; ++y) {
          span(y, &x, &len);
          canvas.PaintPixels(x, y, len, covers.data(), rgba.data(), page::BlendMode::kNormal);
        }
      });
}

}  // namespace
}  // namespace engine::render
