// Bookmarks through the host interface: walking the outline, titles and the buffer protocol,
// the action and destination of an item, and the identity of bookmark handles.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/nav_support.h"
#include "tests/support/pdf_builder.h"

extern std::mutex lockObj;

namespace {

using nav_support::OpenDocument;
using nav_support::OutlinePdf;
using nav_support::Title;
using nav_support::TopLevel;

// Three top-level items; the first has two children, the last refers to itself as Next.
std::string ThreeItems() {
  return OutlinePdf({"/Title (Intro) /First 30 0 R /Last 31 0 R /Dest [4 0 R /XYZ 100 700 null]",
                     "/Title <FEFF 0041 0009 0042 000A 0043 D83D DE00 00E9 0001> "
                     "/A << /S /GoTo /D [5 0 R /Fit] >>",
                     "/Title 42 /Next 22 0 R"},
                    "",
                    {{30, "<< /Title (Child one) /Parent 20 0 R /Next 31 0 R >>"},
                     {31, "<< /Title (Child \\200two) /Parent 20 0 R >>"}});
}

TEST(BookmarkTest, FirstChildOfNullIsTheFirstTopLevelItem) {
  OpenDocument with_outline(ThreeItems());
  OpenDocument without(testing_support::PdfBuilder::WithPages({""}).Build());
  OpenDocument no_first(OutlinePdf({}));

  FPDF_BOOKMARK first = PDFium_GetBookmarkFirstChild(with_outline.get(), nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Title(first), u"Intro");
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(without.get(), nullptr), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(no_first.get(), nullptr), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(nullptr, nullptr), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(nullptr, first), nullptr);
}

TEST(BookmarkTest, WalksSiblingsAndChildren) {
  OpenDocument doc(ThreeItems());
  const std::vector<FPDF_BOOKMARK> top = TopLevel(doc.get());
  ASSERT_EQ(top.size(), 3u);
  // The last item's Next is itself: it has no next sibling.
  EXPECT_EQ(PDFium_GetBookmarkNextSibling(doc.get(), top[2]), nullptr);

  FPDF_BOOKMARK child = PDFium_GetBookmarkFirstChild(doc.get(), top[0]);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Title(child), u"Child one");
  FPDF_BOOKMARK second = PDFium_GetBookmarkNextSibling(doc.get(), child);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Title(second), u"Child \u2022two");
  EXPECT_EQ(PDFium_GetBookmarkNextSibling(doc.get(), second), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(doc.get(), child), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(doc.get(), top[1]), nullptr);

  // A null bookmark is not the outline's root for the sibling call.
  EXPECT_EQ(PDFium_GetBookmarkNextSibling(doc.get(), nullptr), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkNextSibling(nullptr, top[0]), nullptr);
}

TEST(BookmarkTest, TitlesTurnControlsIntoSpacesAndKeepCharactersAboveU0xFFFFWhole) {
  OpenDocument doc(ThreeItems());
  const std::vector<FPDF_BOOKMARK> top = TopLevel(doc.get());
  ASSERT_EQ(top.size(), 3u);
  // Tab and line feed become spaces, U+1F600 its surrogate pair, U+0001 a space.
  const std::u16string expected = u"A B C\U0001F600\u00E9 ";
  EXPECT_EQ(PDFium_GetBookmarkTitle(top[1], nullptr, 0), 2 * expected.size() + 2);
  EXPECT_EQ(Title(top[1]), expected);

  // A Title that is no string gives the empty title: two zero bytes.
  unsigned char buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(PDFium_GetBookmarkTitle(top[2], buffer, sizeof buffer), 2u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[2], 0xAA);

  // A null bookmark has no title at all and writes nothing.
  EXPECT_EQ(PDFium_GetBookmarkTitle(nullptr, buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[2], 0xAA);
}

TEST(BookmarkTest, TitleIsCopiedOnlyIntoABufferThatHoldsAllOfIt) {
  OpenDocument doc(ThreeItems());
  FPDF_BOOKMARK first = PDFium_GetBookmarkFirstChild(doc.get(), nullptr);
  const unsigned long needed = PDFium_GetBookmarkTitle(first, nullptr, 0);
  ASSERT_EQ(needed, 12u);  // "Intro" and the terminator

  std::vector<unsigned char> buffer(needed, 0xAA);
  EXPECT_EQ(PDFium_GetBookmarkTitle(first, buffer.data(), needed - 1), needed);
  EXPECT_EQ(buffer, std::vector<unsigned char>(needed, 0xAA));
  EXPECT_EQ(PDFium_GetBookmarkTitle(nullptr, buffer.data(), needed), 0u);
  EXPECT_EQ(PDFium_GetBookmarkTitle(first, nullptr, needed), needed);

  EXPECT_EQ(PDFium_GetBookmarkTitle(first, buffer.data(), needed), needed);
  const unsigned char intro[] = {'I', 0, 'n', 0, 't', 0, 'r', 0, 'o', 0, 0, 0};
  EXPECT_EQ(memcmp(buffer.data(), intro, needed), 0);
}

TEST(BookmarkTest, ItemsGiveTheirActionAndDestination) {
  OpenDocument doc(ThreeItems());
  const std::vector<FPDF_BOOKMARK> top = TopLevel(doc.get());
  ASSERT_EQ(top.size(), 3u);

  // Own Dest, no action.
  EXPECT_EQ(PDFium_GetBookmarkAction(top[0]), nullptr);
  FPDF_DEST dest = PDFium_GetBookmarkDest(doc.get(), top[0]);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.get(), dest), 1);

  // No Dest: the go-to action's destination.
  FPDF_ACTION action = PDFium_GetBookmarkAction(top[1]);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(PDFium_GetActionType(action), 1u);
  dest = PDFium_GetBookmarkDest(doc.get(), top[1]);
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.get(), dest), 2);
  EXPECT_EQ(dest, PDFium_GetActionDest(doc.get(), action));

  // Neither.
  EXPECT_EQ(PDFium_GetBookmarkDest(doc.get(), top[2]), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkAction(nullptr), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkDest(nullptr, top[0]), nullptr);
  EXPECT_EQ(PDFium_GetBookmarkDest(doc.get(), nullptr), nullptr);
}

TEST(BookmarkTest, RepeatedCallsGiveTheSameHandles) {
  // Item 21 holds a direct child item with a direct action and an inline destination.
  OpenDocument doc(
      OutlinePdf({"/Title (One)",
                  "/Title (Two) /First << /Title (Inline) /A << /S /GoTo /D [3 0 R /Fit] >> >>"}));
  const std::vector<FPDF_BOOKMARK> first_walk = TopLevel(doc.get());
  const std::vector<FPDF_BOOKMARK> second_walk = TopLevel(doc.get());
  ASSERT_EQ(first_walk.size(), 2u);
  EXPECT_EQ(first_walk, second_walk);

  FPDF_BOOKMARK inline_item = PDFium_GetBookmarkFirstChild(doc.get(), first_walk[1]);
  ASSERT_NE(inline_item, nullptr);
  EXPECT_EQ(inline_item, PDFium_GetBookmarkFirstChild(doc.get(), first_walk[1]));
  EXPECT_EQ(Title(inline_item), u"Inline");
  FPDF_ACTION action = PDFium_GetBookmarkAction(inline_item);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action, PDFium_GetBookmarkAction(inline_item));
  FPDF_DEST dest = PDFium_GetBookmarkDest(doc.get(), inline_item);
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(dest, PDFium_GetBookmarkDest(doc.get(), inline_item));
  EXPECT_EQ(dest, PDFium_GetActionDest(doc.get(), action));
  EXPECT_EQ(PDFium_GetDestPageIndex(doc.get(), dest), 0);
}

TEST(BookmarkTest, CyclicOutlinesEndForAWalkerWithAVisitedSet) {
  // 20 -> 21 -> 20 through Next; 21's First points back up to 20; 22 is its own child.
  testing_support::PdfBuilder builder =
      testing_support::PdfBuilder::WithPages({""}, "/MediaBox [0 0 612 792]");
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>")
      .Object(10, "<< /First 20 0 R >>")
      .Object(20, "<< /Title (A) /Next 21 0 R >>")
      .Object(21, "<< /Title (B) /Next 20 0 R /First 20 0 R /Last 22 0 R >>")
      .Object(22, "<< /Title (C) /First 22 0 R >>");
  OpenDocument doc(builder.Build());
  const std::vector<FPDF_BOOKMARK> top = TopLevel(doc.get());
  ASSERT_EQ(top.size(), 2u);
  // The loop through two items is not detected: B's next sibling is A again, same handle.
  EXPECT_EQ(PDFium_GetBookmarkNextSibling(doc.get(), top[1]), top[0]);
  EXPECT_EQ(PDFium_GetBookmarkFirstChild(doc.get(), top[1]), top[0]);
}

// A reader that counts its reads and those made while lockObj was free.
struct CountingReader {
  std::string pdf;
  int reads = 0;
  int unlocked_reads = 0;

  static int Read(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
    CountingReader& self = *static_cast<CountingReader*>(param);
    ++self.reads;
    if (lockObj.try_lock()) {
      ++self.unlocked_reads;
      lockObj.unlock();
    }
    memcpy(buffer, self.pdf.data() + position, size);
    return 1;
  }
};

TEST(BookmarkTest, OutlineIsReadFromTheHostReaderUnderTheLock) {
  PDFium_InitLibrary();
  // Padding before and after the outline keeps it out of what loading reads.
  const std::string pad =
      "<< /Length 200000 >>\nstream\n" + std::string(200000, ' ') + "\nendstream";
  CountingReader reader{OutlinePdf({"/Title (Intro) /First 30 0 R", "/Title (Two)", "/Title (3)"},
                                   "", {{6, pad}, {30, "<< /Title (Child one) >>"}, {50, pad}})};
  FPDF_FILEACCESS access{reader.pdf.size(), CountingReader::Read, &reader};
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadCustomDocument(&access, nullptr, &error);
  ASSERT_NE(doc, nullptr);
  const int reads_at_load = reader.reads;
  std::vector<FPDF_BOOKMARK> top = TopLevel(doc);
  EXPECT_EQ(top.size(), 3u);
  EXPECT_EQ(Title(PDFium_GetBookmarkFirstChild(doc, top[0])), u"Child one");
  EXPECT_GT(reader.reads, reads_at_load);
  EXPECT_EQ(reader.unlocked_reads, 0);
  PDFium_CloseDocument(doc);
}

TEST(BookmarkTest, MalformedOutlinesGiveNothing) {
  const struct {
    const char* name;
    const char* outlines;
  } cases[] = {
      {"Outlines not a dictionary", "/Outlines [20 0 R]"},
      {"First not a dictionary", "/Outlines << /First [20 0 R] >>"},
      {"First is a number", "/Outlines << /First 7 >>"},
      {"First refers to a missing object", "/Outlines << /First 99 0 R >>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages({""});
    builder.Object(1, std::string("<< /Type /Catalog /Pages 2 0 R ") + c.outlines + " >>")
        .Object(20, "<< /Title (A) >>");
    OpenDocument doc(builder.Build());
    EXPECT_EQ(PDFium_GetBookmarkFirstChild(doc.get(), nullptr), nullptr);
  }
}

}  // namespace
