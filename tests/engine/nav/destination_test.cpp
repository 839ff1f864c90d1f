// Destinations as the action runner takes them: resolution of arrays, names and strings, the
// page index, the zoom mode and every value from the third element on.
#include "engine/nav/destination.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document_loader.h"
#include "engine/doc/memory_source.h"
#include "tests/support/pdf_builder.h"

namespace engine::nav {
namespace {

class DestinationTest : public ::testing::Test {
 protected:
  // Object 1 replaces the catalog. The name tree maps (intro) to a destination on object 4, and
  // the old-style /Dests dictionary maps /old to a dictionary whose D points at object 3. The
  // expected page indices treat object 3 as the first page and object 4 as the second.
  DestinationTest()
      : pdf_(testing_support::PdfBuilder::WithPages({"", ""})
                 .Object(1,
                         "<< /Type /Catalog /Pages 2 0 R /Names << /Dests << /Names [(intro) "
                         "[4 0 R /XYZ 1 2 3 4 5]] >> >> /Dests << /old << /D [3 0 R /Fit] >> >> "
                         ">>")
                 .Build()),
        document_(doc::LoadDocument(std::make_shared<doc::MemorySource>(pdf_.data(), pdf_.size()),
                                    nullptr)
                      .document) {}

  std::string pdf_;
  std::unique_ptr<doc::Document> document_;
};

TEST_F(DestinationTest, RunnerGetsEveryValueFromTheThirdElementOn) {
  ASSERT_NE(document_, nullptr);
  // A string key is resolved through the name tree. DestinationValues keeps all five numbers after
  // /XYZ, while ZoomParameters keeps only the three that XYZ uses.
  QPDFObjectHandle dest = ResolveDestination(*document_, QPDFObjectHandle::newString("intro"));
  ASSERT_TRUE(dest.isArray());
  EXPECT_EQ(DestinationPageIndex(*document_, dest), 1);
  EXPECT_EQ(DestinationZoomMode(dest), ZoomMode::kXYZ);
  EXPECT_EQ(DestinationValues(dest), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ZoomParameters(dest), (std::vector<float>{1, 2, 3}));

  // A name key is resolved through the catalog's /Dests, and the dictionary found there is
  // unwrapped through its D entry. /Fit has no values after it.
  QPDFObjectHandle old = ResolveDestination(*document_, QPDFObjectHandle::newName("/old"));
  EXPECT_EQ(DestinationPageIndex(*document_, old), 0);
  EXPECT_TRUE(DestinationValues(old).empty());

  // An inline array is returned unchanged. An integer first element is taken as the page index
  // itself, even 7 in a two-page file, and values that are not numbers (null, (x)) read as 0.
  QPDFObjectHandle inline_dest = QPDFObjectHandle::parse("[7 /FitR null (x) 3]");
  EXPECT_TRUE(ResolveDestination(*document_, inline_dest).isSameObjectAs(inline_dest));
  EXPECT_EQ(DestinationPageIndex(*document_, inline_dest), 7);
  EXPECT_EQ(DestinationValues(inline_dest), (std::vector<float>{0, 0, 3}));
}

TEST_F(DestinationTest, UnresolvedEntriesGiveNothing) {
  ASSERT_NE(document_, nullptr);
  // A missing string key, a missing name, an integer, a bare dictionary with D, and null all give
  // no destination array, index -1, kNone and no values.
  for (const char* entry : {"(missing)", "/missing", "42", "<< /D [0 /Fit] >>", "null"}) {
    SCOPED_TRACE(entry);
    QPDFObjectHandle dest = ResolveDestination(*document_, QPDFObjectHandle::parse(entry));
    EXPECT_FALSE(dest.isArray());
    EXPECT_EQ(DestinationPageIndex(*document_, dest), -1);
    EXPECT_EQ(DestinationZoomMode(dest), ZoomMode::kNone);
    EXPECT_TRUE(DestinationValues(dest).empty());
  }
}

}  // namespace
}  // namespace engine::nav
