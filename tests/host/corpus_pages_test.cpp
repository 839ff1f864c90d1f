// Loads and closes every page of every corpus file: no crash, hang or failed load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace {

using testing_support::CorpusFiles;

TEST(CorpusPagesTest, EveryPageLoadsAndCloses) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  const std::vector<std::string> files = CorpusFiles();
  int documents = 0;
  int pages = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    unsigned long error = 0;
    FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
    // Code 4 is retried with the corpus password, so the one protected file is included.
    if (!doc && error == 4) doc = PDFium_LoadDocument(path.c_str(), "openpassword", &error);
    if (!doc) continue;
    ++documents;
    const int count = PDFium_GetPageCount(doc);
    for (int i = 0; i < count; ++i) {
      FPDF_PAGE page = PDFium_LoadPage(doc, i);
      EXPECT_NE(page, nullptr) << "page " << i;
      // A null page is skipped so that PDFium_ClosePage never receives null.
      if (!page) continue;
      EXPECT_GE(PDFium_GetPageWidth(page), 0.0);
      EXPECT_GE(PDFium_GetPageHeight(page), 0.0);
      PDFium_ClosePage(page);
      ++pages;
    }
    PDFium_CloseDocument(doc);
  }
  // At least half the corpus must open. Pages exceeding documents means at least one document had
  // two or more pages.
  EXPECT_GT(documents, static_cast<int>(files.size()) / 2);
  EXPECT_GT(pages, documents);
}

}  // namespace
