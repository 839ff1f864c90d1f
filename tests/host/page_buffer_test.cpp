// RenderPageToByteArray and FPDFFreeMemory as a host calls them: sizes, strides, the
// background, the clip rectangle and its written-back size, failures and releases.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

// Bytes the process has taken from the heap and through mmap, as glibc counts them.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

class PageBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PDFium_InitLibrary();
    // A page that paints nothing: every pixel of a render keeps the background.
    data_ = testing_support::PdfBuilder::WithPages({"/MediaBox [0 0 200 100]"}).Build();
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

  RenderPageRequest WholePage(int width, int height, int background) const {
    RenderPageRequest request;
    std::memset(&request, 0, sizeof(request));
    request.page = page_;
    request.output_width = width;
    request.output_height = height;
    request.antialias = 1;
    request.background = background;
    return request;
  }

  RenderPageRequest Clip(int x, int y, int width, int height) const {
    RenderPageRequest request = WholePage(1000, 800, static_cast<int>(0xFF336699));
    request.clip = 1;
    request.clip_x = x;
    request.clip_y = y;
    request.clip_width = width;
    request.clip_height = height;
    return request;
  }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
};

TEST_F(PageBufferTest, NullRequestPageAndResult) {
  EXPECT_EQ(RenderPageToByteArray(nullptr), nullptr);
  RenderPageRequest request = WholePage(100, 50, 0);
  request.page = nullptr;
  const RenderPageRequest before = request;
  EXPECT_EQ(RenderPageToByteArray(&request), nullptr);
  EXPECT_EQ(std::memcmp(&before, &request, sizeof(request)), 0);
  FPDFFreeMemory(nullptr);
}

TEST_F(PageBufferTest, WholePageSizesBackgroundAndZeroSlack) {
  RenderPageRequest request = WholePage(100, 50, static_cast<int>(0x80112233));
  RenderPageResult* result = RenderPageToByteArray(&request);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->stride, 400);
  EXPECT_EQ(result->buffer_size, 23664);
  EXPECT_EQ(result->width, 100);
  EXPECT_EQ(result->height, 50);
  const uint8_t* pixels = static_cast<uint8_t*>(result->buffer);
  for (int i = 0; i < 100 * 50; ++i) {
    ASSERT_EQ(pixels[4 * i], 0x33);
    ASSERT_EQ(pixels[4 * i + 1], 0x22);
    ASSERT_EQ(pixels[4 * i + 2], 0x11);
    ASSERT_EQ(pixels[4 * i + 3], 0x80);
  }
  for (int i = 400 * 50; i < 23664; ++i) ASSERT_EQ(pixels[i], 0) << i;
  FPDFFreeMemory(result);
}

TEST_F(PageBufferTest, BackgroundIsTheColourWidenedWithItsSign) {
  // A negative int background is the colour 0xFF00FF00; its high bits change nothing.
  RenderPageRequest request = WholePage(3, 2, static_cast<int>(0xFF00FF00));
  RenderPageResult* result = RenderPageToByteArray(&request);
  ASSERT_NE(result, nullptr);
  const uint8_t expected[4] = {0, 255, 0, 255};
  EXPECT_EQ(std::memcmp(result->buffer, expected, 4), 0);
  FPDFFreeMemory(result);
}

TEST_F(PageBufferTest, NonPositiveSizesGiveNullWithNothingAllocated) {
  const int sizes[][2] = {{0, 50}, {100, 0}, {-1, 50}, {100, -1}, {100, -100}, {-5, -5}};
  auto round = [&] {
    for (const auto& size : sizes) {
      RenderPageRequest whole = WholePage(size[0], size[1], 0);
      EXPECT_EQ(RenderPageToByteArray(&whole), nullptr) << size[0] << "x" << size[1];
      RenderPageRequest clip = Clip(0, 0, size[0], size[1]);
      EXPECT_EQ(RenderPageToByteArray(&clip), nullptr) << size[0] << "x" << size[1];
    }
  };
  // The allocator keeps a few freed blocks counted as in use, so compare after many rounds:
  // anything left behind per call would add up far beyond that.
  for (int i = 0; i < 3; ++i) round();
  const size_t before = HeapInUse();
  for (int i = 0; i < 200; ++i) round();
  EXPECT_LT(HeapInUse(), before + 4096);
}

struct ClipCase {
  int x, y, width, height;
  int written_width, written_height;
  int stride, buffer_size;
};

TEST_F(PageBufferTest, ClipRectangleIsLoweredToThePageImage) {
  const ClipCase cases[] = {
      {900, 100, 200, 200, 100, 200, 800, 168064},
      {0, 700, 200, 200, 200, 100, 800, 168064},
      // Edges exactly on the page image's edges are not lowered.
      {800, 600, 200, 200, 200, 200, 800, 168064},
      // A negative origin draws nothing and keeps the request.
      {-10, 20, 50, 50, 50, 50, 200, 12064},
      {10, -20, 50, 50, 50, 50, 200, 12064},
      // Wholly right of the page image: the width becomes negative.
      {1200, 0, 100, 100, -200, 100, 400, 44064},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "clip " << c.x << "," << c.y << " " << c.width << "x" << c.height);
    RenderPageRequest request = Clip(c.x, c.y, c.width, c.height);
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(request.clip_x, c.x);
    EXPECT_EQ(request.clip_y, c.y);
    EXPECT_EQ(request.clip_width, c.written_width);
    EXPECT_EQ(request.clip_height, c.written_height);
    EXPECT_EQ(result->width, c.written_width);
    EXPECT_EQ(result->height, c.written_height);
    EXPECT_EQ(result->stride, c.stride);
    EXPECT_EQ(result->buffer_size, c.buffer_size);
    // The whole wrapping bitmap, as large as the clip asked, holds the background.
    const uint8_t* pixels = static_cast<uint8_t*>(result->buffer);
    for (int i = 0; i < c.width * c.height; ++i) {
      ASSERT_EQ(pixels[4 * i], 0x99);
      ASSERT_EQ(pixels[4 * i + 3], 0xFF);
    }
    FPDFFreeMemory(result);
  }
}

TEST_F(PageBufferTest, ReleaseFreesTheBufferAlsoForALoweredClipHeight) {
  // 16 MB buffers: a leak would show far above the noise of small allocations.
  const size_t before = HeapInUse();
  for (int i = 0; i < 3; ++i) {
    RenderPageRequest whole = WholePage(2000, 2000, 0);
    FPDFFreeMemory(RenderPageToByteArray(&whole));
    RenderPageRequest lowered = Clip(0, 300, 2000, 2000);
    lowered.output_width = 4000;
    lowered.output_height = 1000;
    RenderPageResult* result = RenderPageToByteArray(&lowered);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->height, 700);
    EXPECT_EQ(result->buffer_size, (8000 + 8) * (2000 + 8));
    FPDFFreeMemory(result);
  }
  EXPECT_LT(HeapInUse(), before + 1024 * 1024);
}

TEST_F(PageBufferTest, NullFormHandleRendersThePage) {
  RenderPageRequest request = WholePage(20, 10, static_cast<int>(0xFFFFFFFF));
  request.form = nullptr;
  RenderPageResult* result = RenderPageToByteArray(&request);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(result->buffer)[0], 0xFF);
  FPDFFreeMemory(result);
}

TEST_F(PageBufferTest, ReservedBytesAreIgnored) {
  RenderPageRequest request = WholePage(10, 10, static_cast<int>(0xFF000000));
  RenderPageRequest noisy = request;
  std::memset(noisy.reserved0, 0xEE, sizeof(noisy.reserved0));
  std::memset(noisy.reserved1, 0xEE, sizeof(noisy.reserved1));
  std::memset(noisy.reserved2, 0xEE, sizeof(noisy.reserved2));
  std::memset(noisy.reserved3, 0xEE, sizeof(noisy.reserved3));
  std::memset(noisy.reserved4, 0xEE, sizeof(noisy.reserved4));
  std::memset(noisy.reserved5, 0xEE, sizeof(noisy.reserved5));
  std::memset(noisy.reserved6, 0xEE, sizeof(noisy.reserved6));
  RenderPageResult* plain_result = RenderPageToByteArray(&request);
  RenderPageResult* noisy_result = RenderPageToByteArray(&noisy);
  ASSERT_NE(plain_result, nullptr);
  ASSERT_NE(noisy_result, nullptr);
  EXPECT_EQ(std::memcmp(plain_result, noisy_result, offsetof(RenderPageResult, buffer)), 0);
  EXPECT_EQ(std::memcmp(plain_result->buffer, noisy_result->buffer, plain_result->buffer_size), 0);
  FPDFFreeMemory(plain_result);
  FPDFFreeMemory(noisy_result);
}

}  // namespace
