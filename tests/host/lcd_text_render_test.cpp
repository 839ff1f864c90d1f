// Sub-pixel text through the host interface: flag 0x02 on a BGR bitmap colours glyph edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

// Pixels of a 3-byte-per-pixel buffer whose channels differ by more than 48.
int ColouredPixels(const std::vector<uint8_t>& pixels) {
  // Counts pixels of three bytes each, ignoring a trailing partial pixel; a pixel (200, 150, 180)
  // counts since 200 - 150 = 50 > 48, while a grey pixel with equal channels never does.
  int count = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    const int low = std::min({pixels[i], pixels[i + 1], pixels[i + 2]});
    const int high = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
    count += high - low > 48;
  }
  return count;
}

TEST(LcdTextRenderTest, FlagColoursGlyphEdgesOnBgrBitmaps) {
  PDFium_InitLibrary();
  // A 60 by 20 point page with "Hamburg" in Helvetica at 11 points, started at (2, 6).
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/MediaBox [0 0 60 20] /Contents 10 0 R /Resources << /Font << /F1 11 0 R >> >>"});
  builder.Stream(10, "", "BT /F1 11 Tf 2 6 Td (Hamburg) Tj ET");
  builder.Object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string data = builder.Build();
  unsigned long error = 0;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(data.data(), static_cast<int>(data.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  FPDF_PAGE page = PDFium_LoadPage(document, 0);
  ASSERT_NE(page, nullptr);
  auto render = [page](int flags) {
    std::vector<uint8_t> pixels(120 * 40 * 3, 0);
    // Format 2 is three bytes a pixel, so the stride is 120 * 3 = 360, and the page is drawn at
    // twice its size.
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(120, 40, 2, pixels.data(), 360);
    EXPECT_NE(bitmap, nullptr);
    // On a failed bitmap the zeroed buffer is returned, so the failure is recorded and the checks
    // go on.
    if (!bitmap) return pixels;
    PDFium_FillRectBitmap(bitmap, 0, 0, 120, 40, 0xFFFFFFFF);
    PDFium_RenderPageBitmap(bitmap, page, 0, 0, 120, 40, 0, flags);
    PDFium_DestroyBitmap(bitmap);
    return pixels;
  };
  const std::vector<uint8_t> grey = render(0);
  const std::vector<uint8_t> lcd = render(0x02);
  // The grey render must hold non-white bytes, so its zero coloured pixels come from drawn text
  // and not from an empty image.
  EXPECT_NE(std::count(grey.begin(), grey.end(), 255), static_cast<long>(grey.size()));
  EXPECT_EQ(ColouredPixels(grey), 0);
  EXPECT_GT(ColouredPixels(lcd), 20);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(document);
}

}  // namespace
