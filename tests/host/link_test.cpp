// Links through the host interface: hit tests (edges, overlaps, reversed and broken Rects),
// the action and destination of a link, and link handles that outlive their page.
#include <gtest/gtest.h>

#include <string>

#include "PDFium.h"
#include "tests/host/nav_support.h"
#include "tests/support/pdf_builder.h"

namespace {

using nav_support::OpenDocument;
using nav_support::UriPath;

// Page 0 holds, in Annots order: a text note over the whole page, link 30 with its own Dest,
// link 31 overlapping it with a URI action, link 32 with a reversed Rect and a go-to action,
// links with broken Rects, and link 36 whose named Dest is found nowhere.
std::string LinkPages() {
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/Annots [29 0 R 30 0 R 31 0 R 32 0 R 33 0 R 34 0 R 35 0 R 36 0 R]", "", ""},
      "/MediaBox [0 0 612 792]");
  builder.Object(29, "<< /Type /Annot /Subtype /Text /Rect [0 0 612 792] >>")
      .Object(30, "<< /Type /Annot /Subtype /Link /Rect [10 10 100 100] /Dest [4 0 R /Fit] >>")
      .Object(31,
              "<< /Type /Annot /Subtype /Link /Rect [50 50 150 150] "
              "/A << /S /URI /URI (http://example.com/) >> >>")
      .Object(32,
              "<< /Subtype /Link /Rect [300 200 200 100] "
              "/A << /S /GoTo /D [5 0 R /XYZ 1 2 3] >> >>")
      .Object(33, "<< /Subtype /Link /Rect [400 400 500] /Dest [3 0 R /Fit] >>")
      .Object(34, "<< /Subtype /Link /Rect [400 400 (500) 500] /Dest [3 0 R /Fit] >>")
      .Object(35, "<< /Subtype /Link /Rect 7 /Dest [3 0 R /Fit] >>")
      .Object(36,
              "<< /Subtype /Link /Rect [600 700 610 710] /Dest /nowhere "
              "/A << /S /GoTo /D [4 0 R /FitH 5] >> >>");
  return builder.Build();
}

class LinkTest : public ::testing::Test {
 protected:
  LinkTest() : doc_(LinkPages()), page_(PDFium_LoadPage(doc_.get(), 0)) {}
  ~LinkTest() override {
    if (page_) PDFium_ClosePage(page_);
  }

  // The object number behind the link at (x, y), told by its Rect's left edge; 0 for none.
  int LinkAt(double x, double y) {
    FPDF_LINK link = PDFium_GetLinkAtPoint(page_, x, y);
    if (!link) return 0;
    for (const auto& [number, probe] : kProbes) {
      if (PDFium_GetLinkAtPoint(page_, probe.first, probe.second) == link) return number;
    }
    return -1;
  }

  // A point inside each link that no other link covers.
  static constexpr std::pair<int, std::pair<double, double>> kProbes[] = {
      {30, {20, 20}}, {31, {140, 140}}, {32, {250, 150}}, {36, {605, 705}}};

  OpenDocument doc_;
  FPDF_PAGE page_;
};

TEST_F(LinkTest, HitTestsEdgesOverlapsAndReversedRects) {
  ASSERT_NE(page_, nullptr);
  const struct {
    double x, y;
    int link;
  } cases[] = {
      {20, 20, 30},   {10, 10, 30},   {10, 100, 30},     {100, 40, 30},  {75, 75, 31},
      {100, 100, 31}, {150, 150, 31}, {150, 50, 31},     {250, 150, 32}, {200, 100, 32},
      {300, 200, 32}, {9.99, 20, 0},  {5, 5, 0},         {151, 151, 0},  {450, 450, 0},
      {605, 705, 36}, {-1, -1, 0},    {1e300, 1e300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(LinkAt(c.x, c.y), c.link);
  }
  EXPECT_EQ(PDFium_GetLinkAtPoint(nullptr, 20, 20), nullptr);
}

TEST_F(LinkTest, LinksGiveTheirActionAndDestination) {
  FPDF_LINK own_dest = PDFium_GetLinkAtPoint(page_, 20, 20);
  FPDF_LINK uri = PDFium_GetLinkAtPoint(page_, 140, 140);
  FPDF_LINK go_to = PDFium_GetLinkAtPoint(page_, 250, 150);
  FPDF_LINK unresolved = PDFium_GetLinkAtPoint(page_, 605, 705);
  ASSERT_TRUE(own_dest && uri && go_to && unresolved);

  EXPECT_EQ(PDFium_GetLinkAction(own_dest), nullptr);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc_.get(), PDFium_GetLinkDest(doc_.get(), own_dest)), 1);

  FPDF_ACTION action = PDFium_GetLinkAction(uri);
  EXPECT_EQ(PDFium_GetActionType(action), 3u);
  EXPECT_EQ(UriPath(doc_.get(), action), "http://example.com/");
  EXPECT_EQ(PDFium_GetLinkDest(doc_.get(), uri), nullptr);

  FPDF_DEST dest = PDFium_GetLinkDest(doc_.get(), go_to);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc_.get(), dest), 2);
  EXPECT_EQ(dest, PDFium_GetActionDest(doc_.get(), PDFium_GetLinkAction(go_to)));

  // A named Dest found nowhere falls back to the action's destination.
  EXPECT_EQ(nav_support::ViewOf(PDFium_GetLinkDest(doc_.get(), unresolved)).mode, 3u);

  EXPECT_EQ(PDFium_GetLinkAction(nullptr), nullptr);
  EXPECT_EQ(PDFium_GetLinkDest(nullptr, own_dest), nullptr);
  EXPECT_EQ(PDFium_GetLinkDest(doc_.get(), nullptr), nullptr);
}

TEST_F(LinkTest, LinkHandlesOutliveTheirPage) {
  FPDF_LINK link = PDFium_GetLinkAtPoint(page_, 140, 140);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(PDFium_GetLinkAtPoint(page_, 140, 140), link);
  PDFium_ClosePage(page_);
  page_ = nullptr;

  // Still usable after the page closed, and the same handle once the page is loaded again.
  EXPECT_EQ(PDFium_GetActionType(PDFium_GetLinkAction(link)), 3u);
  page_ = PDFium_LoadPage(doc_.get(), 0);
  EXPECT_EQ(PDFium_GetLinkAtPoint(page_, 140, 140), link);
}

TEST(LinkPagesTest, PagesWithoutLinksGiveNothing) {
  const char* pages[] = {"", "/Annots 7", "/Annots [7 (x) null]",
                         "/Annots [<< /Subtype /Widget /Rect [0 0 612 792] >>]",
                         "/Annots [<< /Subtype (Link) /Rect [0 0 612 792] >>]"};
  for (const char* entries : pages) {
    SCOPED_TRACE(entries);
    OpenDocument doc(
        testing_support::PdfBuilder::WithPages({entries}, "/MediaBox [0 0 612 792]").Build());
    FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PDFium_GetLinkAtPoint(page, 300, 300), nullptr);
    PDFium_ClosePage(page);
  }
}

}  // namespace
