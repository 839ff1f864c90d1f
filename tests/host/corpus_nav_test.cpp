// Navigation over the corpus: every outline is walked whole (a visited set ends cyclic ones)
// with the title, action and destination of each item read, and the centre of every link
// annotation on pages 1 to 3 (Rects read by qpdf) gives a link back.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace {

constexpr char kPassword[] = "openpassword";
constexpr size_t kMaxItems = 100000;

FPDF_DOCUMENT Open(const std::string& path) {
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  if (!doc && error == 4) doc = PDFium_LoadDocument(path.c_str(), kPassword, &error);
  return doc;
}

// Walks the outline depth first; returns the number of items.
size_t WalkOutline(FPDF_DOCUMENT doc) {
  std::set<FPDF_BOOKMARK> visited;
  std::vector<FPDF_BOOKMARK> pending = {PDFium_GetBookmarkFirstChild(doc, nullptr)};
  while (!pending.empty() && visited.size() < kMaxItems) {
    FPDF_BOOKMARK item = pending.back();
    pending.pop_back();
    if (!item || !visited.insert(item).second) continue;
    const unsigned long needed = PDFium_GetBookmarkTitle(item, nullptr, 0);
    EXPECT_GE(needed, 2u);
    EXPECT_EQ(needed % 2, 0u);
    std::vector<unsigned char> title(needed);
    EXPECT_EQ(PDFium_GetBookmarkTitle(item, title.data(), needed), needed);
    FPDF_DEST dest = PDFium_GetBookmarkDest(doc, item);
    EXPECT_GE(PDFium_GetDestPageIndex(doc, dest), -1);
    unsigned long count = 0;
    float params[4];
    EXPECT_LE(PDFium_GetDestView(dest, &count, params), 8u);
    EXPECT_LE(count, 4u);
    FPDF_ACTION action = PDFium_GetBookmarkAction(item);
    EXPECT_LE(PDFium_GetActionType(action), 5u);
    pending.push_back(PDFium_GetBookmarkNextSibling(doc, item));
    pending.push_back(PDFium_GetBookmarkFirstChild(doc, item));
  }
  return visited.size();
}

struct Point {
  int page;
  double x, y;
};

// The centre of every Link annotation with a four-number Rect on pages 1 to 3, as qpdf reads
// the file; empty when qpdf cannot read it.
std::vector<Point> LinkCentres(const std::string& path) {
  std::vector<Point> points;
  try {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processFile(path.c_str(), kPassword);
    const std::vector<QPDFObjectHandle> pages = qpdf.getAllPages();
    for (size_t i = 0; i < pages.size() && i < 3; ++i) {
      QPDFObjectHandle annots = QPDFObjectHandle(pages[i]).getKey("/Annots");
      if (!annots.isArray()) continue;
      for (QPDFObjectHandle annot : annots.getArrayAsVector()) {
        if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link")) continue;
        QPDFObjectHandle rect = annot.getKey("/Rect");
        double v[4];
        bool numbers = rect.isArray() && rect.getArrayNItems() >= 4;
        for (int k = 0; numbers && k < 4; ++k)
          numbers = rect.getArrayItem(k).getValueAsNumber(v[k]);
        if (numbers) points.push_back({static_cast<int>(i), (v[0] + v[2]) / 2, (v[1] + v[3]) / 2});
      }
    }
  } catch (const std::exception&) {
    points.clear();
  }
  return points;
}

TEST(CorpusNavTest, OutlinesWalkAndLinkCentresHit) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  const std::vector<std::string> files = testing_support::CorpusFiles();
  ASSERT_FALSE(files.empty());
  size_t items = 0;
  size_t links = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    FPDF_DOCUMENT doc = Open(path);
    if (!doc) continue;
    items += WalkOutline(doc);
    for (const Point& point : LinkCentres(path)) {
      FPDF_PAGE page = PDFium_LoadPage(doc, point.page);
      ASSERT_NE(page, nullptr);
      EXPECT_NE(PDFium_GetLinkAtPoint(page, point.x, point.y), nullptr)
          << "page " << point.page + 1 << " at " << point.x << ", " << point.y;
      PDFium_ClosePage(page);
      ++links;
    }
    PDFium_CloseDocument(doc);
  }
  EXPECT_GT(items, 0u);
  EXPECT_GT(links, 0u);
}

}  // namespace
