// Fills keep blue, green, red byte order on a bitmap that rendering wrote in red-first order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

// Rendering with flag 0x10 writes the orange as red, green, blue (255, 128, 0), while the fill
// writes the same colour blue first (0, 128, 255). The fill takes no notice of how the bitmap was
// last rendered.
TEST(BitmapRenderTest, FillIgnoresTheRedFirstFlagOfRendering) {
  PDFium_InitLibrary();
  testing_support::PdfBuilder builder =
      testing_support::PdfBuilder::WithPages({"/MediaBox [0 0 10 10] /Contents 10 0 R"});
  builder.Stream(10, "", "1 0.5 0 rg 0 0 10 10 re f");
  const std::string data = builder.Build();
  unsigned long error = 0;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(data.data(), static_cast<int>(data.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  FPDF_PAGE page = PDFium_LoadPage(document, 0);
  ASSERT_NE(page, nullptr);

  // The pixels live in host memory with stride 40 (10 pixels of 4 bytes), so they can still be
  // read after the bitmap is destroyed.
  std::vector<uint8_t> pixels(10 * 10 * 4, 0);
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(10, 10, 4, pixels.data(), 40);
  ASSERT_NE(bitmap, nullptr);
  PDFium_RenderPageBitmap(bitmap, page, 0, 0, 10, 10, 0, 0x10);
  // The same orange filled into the lower half, written blue first.
  PDFium_FillRectBitmap(bitmap, 0, 5, 10, 5, 0xFFFF8000);
  PDFium_DestroyBitmap(bitmap);
  // The index is (row × 10 + column) × 4: pixel (2, 2) lies in the rendered upper half and pixel
  // (2, 7) in the filled lower half.
  const uint8_t* rendered = &pixels[(2 * 10 + 2) * 4];
  const uint8_t* filled = &pixels[(7 * 10 + 2) * 4];
  EXPECT_EQ(rendered[0], 255);
  // Green 0.5 × 255 = 127.5 may be rounded either way when rendered, so a tolerance of 1 is used;
  // the fill gives exactly 0x80.
  EXPECT_NEAR(rendered[1], 128, 1);
  EXPECT_EQ(rendered[2], 0);
  EXPECT_EQ(rendered[3], 255);
  EXPECT_EQ(filled[0], 0);
  EXPECT_EQ(filled[1], 128);
  EXPECT_EQ(filled[2], 255);
  EXPECT_EQ(filled[3], 255);

  PDFium_ClosePage(page);
  PDFium_CloseDocument(document);
}

}  // namespace
