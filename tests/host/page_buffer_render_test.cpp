// The pixels RenderPageToByteArray returns, compared with the same page rendered through
// PDFium_RenderPageBitmap into a host bitmap: tiled pages, clip rectangles and the
// anti-alias choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

constexpr uint32_t kBackground = 0xFFEEDDCC;

// Diagonal edges, curves and text spread over the whole page, so every tile boundary cuts
// through anti-aliased shapes.
const char kContent[] =
    "0.2 0.4 0.8 rg 0 0 m 200 100 l 200 0 l h f "
    "0.9 0.3 0.1 rg 0 100 m 120 0 l 180 100 l h f "
    "0 0.6 0.2 RG 3 w 10 50 m 60 110 140 -10 190 50 c S "
    "0.5 g 1.5 w [4 3] 0 d 0 33.3 m 200 66.7 l S "
    "BT /F1 24 Tf 1 0 0 rg 30 40 Td (Tiles) Tj ET";

class PageBufferRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PDFium_InitLibrary();
    testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
        {"/MediaBox [0 0 200 100] /Contents 10 0 R /Resources << /Font << /F1 11 0 R >> >>"});
    builder.Stream(10, "", kContent);
    builder.Object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    data_ = builder.Build();
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    ASSERT_NE(document_, nullptr);
    page_ = PDFium_LoadPage(document_, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    PDFium_ClosePage(page_);
    PDFium_CloseDocument(document_);
  }

  RenderPageRequest Request(int width, int height) const {
    RenderPageRequest request;
    std::memset(&request, 0, sizeof(request));
    request.page = page_;
    request.output_width = width;
    request.output_height = height;
    request.antialias = 1;
    request.background = static_cast<int>(kBackground);
    return request;
  }

  // The whole page image drawn in one call into a host bitmap over the background.
  std::vector<uint8_t> Reference(int width, int height, int flags) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(width, height, 4, pixels.data(), width * 4);
    EXPECT_NE(bitmap, nullptr);
    PDFium_FillRectBitmap(bitmap, 0, 0, width, height, kBackground);
    PDFium_RenderPageBitmap(bitmap, page_, 0, 0, width, height, 0, flags);
    PDFium_DestroyBitmap(bitmap);
    return pixels;
  }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
};

// Rows of `result` from `y` on, `height` rows of `width` pixels from column `x`, against the
// reference image of width `reference_width` at (ref_x, ref_y). The rasterizer clips edges
// to the bitmap it draws into, so an edge cut at a tile boundary may land one coverage step
// apart along its length: up to 2 per byte on at most 1% of the pixels is allowed, while a
// tile drawn at a wrong place or size differs by far more.
::testing::AssertionResult SameBlock(const RenderPageResult& result, int x, int y, int width,
                                     int height, const std::vector<uint8_t>& reference,
                                     int reference_width, int ref_x, int ref_y) {
  const uint8_t* pixels = static_cast<const uint8_t*>(result.buffer);
  int64_t differing = 0;
  for (int row = 0; row < height; ++row) {
    const uint8_t* ours = pixels + static_cast<size_t>(y + row) * result.stride + 4 * x;
    const uint8_t* theirs =
        reference.data() + (static_cast<size_t>(ref_y + row) * reference_width + ref_x) * 4;
    if (std::memcmp(ours, theirs, static_cast<size_t>(width) * 4) == 0) continue;
    for (int col = 0; col < width; ++col) {
      bool differs = false;
      for (int i = 4 * col; i < 4 * col + 4; ++i) {
        if (std::abs(ours[i] - theirs[i]) > 2) {
          return ::testing::AssertionFailure() << "pixel " << x + col << "," << y + row
                                               << " differs by " << std::abs(ours[i] - theirs[i]);
        }
        differs |= ours[i] != theirs[i];
      }
      differing += differs;
    }
  }
  if (differing * 100 > static_cast<int64_t>(width) * height) {
    return ::testing::AssertionFailure() << differing << " pixels differ";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllBackground(const RenderPageResult& result, int x, int y, int width,
                                         int height) {
  const uint8_t* pixels = static_cast<const uint8_t*>(result.buffer);
  for (int row = y; row < y + height; ++row) {
    for (int col = x; col < x + width; ++col) {
      uint32_t pixel;
      std::memcpy(&pixel, pixels + static_cast<size_t>(row) * result.stride + 4 * col, 4);
      if (pixel != kBackground) {
        return ::testing::AssertionFailure() << "pixel " << col << "," << row << " painted";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PageBufferRenderTest, TiledPageEqualsThePageDrawnInOnePass) {
  const int sizes[][2] = {{5000, 5000}, {5001, 5000}, {5000, 5001}, {100, 12000}};
  for (const auto& size : sizes) {
    const int width = size[0];
    const int height = size[1];
    SCOPED_TRACE(::testing::Message() << width << "x" << height);
    RenderPageRequest request = Request(width, height);
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, width);
    EXPECT_EQ(result->height, height);
    EXPECT_EQ(result->stride, width * 4);
    const std::vector<uint8_t> reference = Reference(width, height, 0x203);
    EXPECT_TRUE(SameBlock(*result, 0, 0, width, height, reference, width, 0, 0));
    FPDFFreeMemory(result);
  }
}

TEST_F(PageBufferRenderTest, ClipHoldsItsPartOfThePageImage) {
  const std::vector<uint8_t> page = Reference(1000, 800, 0x203);
  {
    RenderPageRequest request = Request(1000, 800);
    request.clip = 1;
    request.clip_x = 900;
    request.clip_y = 100;
    request.clip_width = 200;
    request.clip_height = 200;
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(SameBlock(*result, 0, 0, 100, 200, page, 1000, 900, 100));
    EXPECT_TRUE(AllBackground(*result, 100, 0, 100, 200));
    FPDFFreeMemory(result);
  }
  {
    RenderPageRequest request = Request(1000, 800);
    request.clip = 1;
    request.clip_x = 0;
    request.clip_y = 700;
    request.clip_width = 200;
    request.clip_height = 200;
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(SameBlock(*result, 0, 0, 200, 100, page, 1000, 0, 700));
    EXPECT_TRUE(AllBackground(*result, 0, 100, 200, 100));
    FPDFFreeMemory(result);
  }
  {
    // A negative origin: the background alone.
    RenderPageRequest request = Request(1000, 800);
    request.clip = 1;
    request.clip_x = -10;
    request.clip_y = 20;
    request.clip_width = 50;
    request.clip_height = 50;
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(AllBackground(*result, 0, 0, 50, 50));
    FPDFFreeMemory(result);
  }
}

TEST_F(PageBufferRenderTest, AntialiasByteChoosesTheFlags) {
  const std::vector<uint8_t> smooth = Reference(300, 150, 0x203);
  const std::vector<uint8_t> aliased = Reference(300, 150, 0x7203);
  ASSERT_NE(smooth, aliased);
  const unsigned char bytes[] = {1, 0, 2, 255};
  for (unsigned char byte : bytes) {
    SCOPED_TRACE(static_cast<int>(byte));
    RenderPageRequest request = Request(300, 150);
    request.antialias = byte;
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(SameBlock(*result, 0, 0, 300, 150, byte == 1 ? smooth : aliased, 300, 0, 0));
    FPDFFreeMemory(result);
  }
}

}  // namespace
