// Destinations through the host interface: the target page index and its 64-bit widening,
// zoom modes with too few and too many parameters, and named destinations in the Names tree,
// in the Dests dictionary and nowhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/nav_support.h"

namespace {

using nav_support::OpenDocument;
using nav_support::OutlinePdf;
using nav_support::TopLevel;
using nav_support::View;
using nav_support::ViewOf;

// The destinations of top-level items whose Dest entries are `dests`, in a document with the
// given catalog entries and extra objects.
class Dests : public nav_support::ItemTargets<FPDF_DEST> {
 public:
  explicit Dests(const std::vector<std::string>& dests, const std::string& catalog = "",
                 const std::vector<std::pair<int, std::string>>& extra = {})
      : ItemTargets(PDFium_GetBookmarkDest, "/Title (x) /Dest ", dests, catalog, extra) {}
  int64_t PageIndex(size_t i) const { return PDFium_GetDestPageIndex(document(), (*this)[i]); }
};

TEST(DestinationTest, PageIndexFromThePageObjectOrNumber) {
  const struct {
    const char* dest;
    int64_t index;
  } cases[] = {
      {"[3 0 R /Fit]", 0},
      {"[5 0 R /Fit]", 2},
      {"[7 /Fit]", 7},  // no comparison with the three pages
      {"[1.9 /Fit]", 1},
      {"[-4 /Fit]", -4},
      {"[1 0 R /Fit]", -1},  // the catalog: a dictionary but no page
      {"[<< /Type /Page >> /Fit]", -1},
      {"[(page) /Fit]", -1},
      {"[null /Fit]", -1},
      {"[]", -1},
  };
  std::vector<std::string> dests;
  for (const auto& c : cases) dests.push_back(c.dest);
  Dests doc(dests);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].dest);
    ASSERT_NE(doc[i], nullptr);
    EXPECT_EQ(doc.PageIndex(i), cases[i].index);
  }
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.document(), nullptr), -1);
  EXPECT_EQ(static_cast<uint64_t>(PDFium_GetDestPageIndex(doc.document(), nullptr)), UINT64_MAX);
  EXPECT_EQ(PDFium_GetDestPageIndex(nullptr, doc[0]), -1);
}

TEST(DestinationTest, ViewGivesTheZoomModeAndAtMostItsParameters) {
  const struct {
    const char* dest;
    unsigned long mode;
    std::vector<float> params;
  } cases[] = {
      {"[3 0 R /XYZ 100 700 null]", 1, {100, 700, 0}},
      {"[3 0 R /XYZ 100 700 1.5 9]", 1, {100, 700, 1.5f}},
      {"[3 0 R /XYZ 100]", 1, {100}},
      {"[3 0 R /XYZ]", 1, {}},
      {"[3 0 R /Fit]", 2, {}},
      {"[3 0 R /Fit 1 2]", 2, {}},
      {"[3 0 R /FitH 500 1]", 3, {500}},
      {"[3 0 R /FitV (left)]", 4, {0}},
      {"[3 0 R /FitR 1 2 3 4 5]", 5, {1, 2, 3, 4}},
      {"[3 0 R /FitR 1 2]", 5, {1, 2}},
      {"[3 0 R /FitB]", 6, {}},
      {"[3 0 R /FitBH -7.25]", 7, {-7.25f}},
      {"[3 0 R /FitBV 8 9]", 8, {8}},
      {"[3 0 R /Zoom 1 2 3]", 0, {}},
      {"[3 0 R (XYZ) 1 2 3]", 0, {}},
      {"[3 0 R]", 0, {}},
      {"[3 0 R /XYZ 1000000000000000000000000000000000000000000.0 "
       "-1000000000000000000000000000000000000000000.0 0]",
       1,
       {3.4028235e38f, -3.4028235e38f, 0}},
  };
  std::vector<std::string> dests;
  for (const auto& c : cases) dests.push_back(c.dest);
  Dests doc(dests);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].dest);
    const View view = ViewOf(doc[i]);
    EXPECT_EQ(view.mode, cases[i].mode);
    EXPECT_EQ(view.params, cases[i].params);
  }
}

TEST(DestinationTest, ViewOfNullWritesTheCountOnly) {
  unsigned long count = 99;
  float params[4] = {-1, -1, -1, -1};
  EXPECT_EQ(PDFium_GetDestView(nullptr, &count, params), 0u);
  EXPECT_EQ(count, 0u);
  for (float p : params) EXPECT_EQ(p, -1);
}

TEST(DestinationTest, ViewWritesNoMoreThanTheCount) {
  Dests doc({"[3 0 R /FitH 500 600 700]"});
  unsigned long count = 99;
  float params[4] = {-1, -1, -1, -1};
  EXPECT_EQ(PDFium_GetDestView(doc[0], &count, params), 3u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(params[0], 500);
  EXPECT_EQ(params[1], -1);
}

// Names: a tree of two leaves under a root with Kids (the second leaf's Limits are wrong), a
// value given as a dictionary with D, and one of the wrong kind. Dests: the old dictionary.
std::vector<std::pair<int, std::string>> NamedObjects() {
  return {
      {40, "<< /Kids [41 0 R 42 0 R] >>"},
      {41, "<< /Limits [(alpha) (beta)] /Names [(alpha) [4 0 R /Fit] (beta) 43 0 R] >>"},
      {42,
       "<< /Limits [(x) (y)] /Names [(gamma) << /D [5 0 R /FitH 10] >> (shared) [3 0 R "
       "/Fit] (wrong) 17 (both) [5 0 R /Fit]] >>"},
      {43, "[5 0 R /XYZ 1 2 3]"},
      {44,
       "<< /old [4 0 R /FitV 3] /both [3 0 R /Fit] /dict << /D [5 0 R /Fit] >> "
       "/wrong [3 0 R /Fit] /bad << /D 1 >> >>"},
  };
}

TEST(DestinationTest, NamesAndStringsResolveThroughTheNamedDestinations) {
  const struct {
    const char* dest;
    int64_t index;  // -2: does not resolve
  } cases[] = {
      {"(alpha)", 1}, {"/alpha", 1},     {"(beta)", 2},  // an indirect array
      {"(gamma)", 2},                  // behind Limits that exclude it, as a dictionary with D
      {"/old", 1},                     // only in the Dests dictionary
      {"(old)", 1},   {"(both)", 2},   // the tree comes first
      {"(dict)", 2},  {"(wrong)", 0},  // a number in the tree counts as not found
      {"(bad)", -2},  {"(nowhere)", -2}, {"42", -2},    {"<< /D [3 0 R /Fit] >>", -2},
  };
  std::vector<std::string> dests;
  for (const auto& c : cases) dests.push_back(c.dest);
  Dests doc(dests, "/Names << /Dests 40 0 R >> /Dests 44 0 R", NamedObjects());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].dest);
    if (cases[i].index == -2) {
      EXPECT_EQ(doc[i], nullptr);
    } else {
      EXPECT_EQ(doc.PageIndex(i), cases[i].index);
    }
  }
}

TEST(DestinationTest, UnresolvedNameFallsBackToTheAction) {
  OpenDocument doc(OutlinePdf({"/Title (x) /Dest (nowhere) /A << /S /GoTo /D (alpha) >>",
                               "/Title (y) /Dest (nowhere) /A << /S /URI /URI (x) >>",
                               "/Title (z) /Dest (beta) /A << /S /GoTo /D [3 0 R /Fit] >>"},
                              "/Names << /Dests 40 0 R >>", NamedObjects()));
  const std::vector<FPDF_BOOKMARK> items = TopLevel(doc.get());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.get(), PDFium_GetBookmarkDest(doc.get(), items[0])), 1);
  EXPECT_EQ(PDFium_GetBookmarkDest(doc.get(), items[1]), nullptr);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.get(), PDFium_GetBookmarkDest(doc.get(), items[2])), 2);
}

TEST(DestinationTest, BrokenNameTreesResolveToNothing) {
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> objects;
  } cases[] = {
      {"kids cycle", {{40, "<< /Kids [41 0 R] >>"}, {41, "<< /Kids [40 0 R 41 0 R] >>"}}},
      {"names not an array", {{40, "<< /Names (alpha) >>"}}},
      {"odd names", {{40, "<< /Names [(alpha)] >>"}}},
      {"keys not strings", {{40, "<< /Names [1 [3 0 R /Fit] [4 0 R] (alpha)] >>"}}},
      {"tree is an array", {{40, "[(alpha) [3 0 R /Fit]]"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dests doc({"(alpha)"}, "/Names << /Dests 40 0 R >>", c.objects);
    EXPECT_EQ(doc[0], nullptr);
  }
}

TEST(DestinationTest, RepeatedResolutionGivesTheSameHandle) {
  Dests doc({"(alpha)", "(beta)", "[3 0 R /Fit]"}, "/Names << /Dests 40 0 R >>", NamedObjects());
  const std::vector<FPDF_BOOKMARK> items = TopLevel(doc.document());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(PDFium_GetBookmarkDest(doc.document(), items[i]), doc[i]);
  }
}

}  // namespace
