// Every page of the shared corpus renders without crashing, in one process, at 72 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace {

using testing_support::CorpusFiles;

// Documents and pages that fail to load are skipped, not failed, so only bitmap creation is
// asserted; the count of rendered pages is recorded at the end.
TEST(RenderCorpusTest, EveryPageRendersAt72Dpi) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  const std::vector<std::string> files = CorpusFiles();
  int pages = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    unsigned long error = 0;
    FPDF_DOCUMENT document = PDFium_LoadDocument(file.c_str(), nullptr, &error);
    if (!document) continue;
    const int count = PDFium_GetPageCount(document);
    for (int i = 0; i < count; ++i) {
      FPDF_PAGE page = PDFium_LoadPage(document, i);
      if (!page) continue;
      // 72 dpi, bounded so that a giant page box stays cheap.
      const int width =
          static_cast<int>(std::clamp(std::ceil(PDFium_GetPageWidth(page)), 1.0, 2000.0));
      // Each side is the point size rounded up and held between 1 and 2000, so a 0 by 0 page still
      // gets a 1 by 1 bitmap.
      const int height =
          static_cast<int>(std::clamp(std::ceil(PDFium_GetPageHeight(page)), 1.0, 2000.0));
      FPDF_BITMAP bitmap = PDFium_CreateBitmap(width, height, 4, nullptr, 0);
      ASSERT_NE(bitmap, nullptr);
      // Fills the bitmap white first, then renders with flag 0x01, which also draws annotations.
      PDFium_FillRectBitmap(bitmap, 0, 0, width, height, 0xFFFFFFFF);
      PDFium_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0x01);
      PDFium_DestroyBitmap(bitmap);
      PDFium_ClosePage(page);
      ++pages;
    }
    PDFium_CloseDocument(document);
  }
  // Records the number of pages rendered in the test's output.
  RecordProperty("pages", pages);
}

}  // namespace
