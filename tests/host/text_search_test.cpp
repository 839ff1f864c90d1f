// Search over a text page through PDFium.h: pattern splitting, flags, start positions and
// stepping both ways.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "PDFium.h"
#include "tests/host/text_fixture.h"

namespace {

using text_fixture::TextDoc;
using text_fixture::TextPdf;

// Flag bits for FindTextStart; the 0x10000 | 0x8 case in PatternsAndFlags expects other bits to
// leave the results unchanged.
constexpr unsigned long kMatchCase = 0x1;
constexpr unsigned long kWholeWord = 0x2;
constexpr unsigned long kConsecutive = 0x4;

// A page with one line of text in Helvetica.
std::string LinePdf(const std::string& text) {
  return TextPdf("BT /F1 10 Tf 20 200 Td (" + text + ") Tj ET");
}

// An open search; closed on destruction.
class Search {
 public:
  // c_str supplies the zero terminator FindTextStart needs, and char16_t units reinterpret as
  // unsigned short.
  Search(FPDF_TEXTPAGE text, const std::u16string& pattern, unsigned long flags, int start)
      : handle_(PDFium_FindTextStart(text, reinterpret_cast<const unsigned short*>(pattern.c_str()),
                                     flags, start)) {}
  // Runs even when FindTextStart returned null; NullHandles shows FindTextClose accepts null.
  ~Search() { PDFium_FindTextClose(handle_); }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  FPDF_SCHHANDLE get() const { return handle_; }
  // The result index and count after a successful find, or {-1, -1}.
  std::pair<int, int> Next() { return Result(PDFium_FindTextNext(handle_)); }
  std::pair<int, int> Prev() { return Result(PDFium_FindTextPrev(handle_)); }
  // Every match going forwards.
  std::vector<int> AllNext() {
    std::vector<int> found;
    while (PDFium_FindTextNext(handle_)) found.push_back(PDFium_GetTextSchResultIndex(handle_));
    return found;
  }

 private:
  // FindTextNext and FindTextPrev return zero when nothing is found, which maps to {-1, -1}.
  std::pair<int, int> Result(int found) {
    if (!found) return {-1, -1};
    return {PDFium_GetTextSchResultIndex(handle_), PDFium_GetTextSchCount(handle_)};
  }
  FPDF_SCHHANDLE handle_;
};

using Found = std::pair<int, int>;
const Found kNone{-1, -1};

TEST(TextSearchTest, NullHandles) {
  PDFium_InitLibrary();
  EXPECT_EQ(PDFium_FindTextStart(nullptr, reinterpret_cast<const unsigned short*>(u"a"), 0, 0),
            nullptr);
  EXPECT_EQ(PDFium_FindTextNext(nullptr), 0);
  EXPECT_EQ(PDFium_FindTextPrev(nullptr), 0);
  EXPECT_EQ(PDFium_GetTextSchResultIndex(nullptr), 0);
  EXPECT_EQ(PDFium_GetTextSchCount(nullptr), 0);
  PDFium_FindTextClose(nullptr);
}

TEST(TextSearchTest, PatternsAndFlags) {
  TextDoc doc(LinePdf("Cats and cat, a caTalog; concat cat9 cat"));
  struct Case {
    std::u16string pattern;
    unsigned long flags;
    std::vector<int> found;
  };
  // In the text, "cat" starts at 9, 28, 32 and 37; "Cats" starts at 0 and "caTalog" at 16. Whole
  // word drops 28 (inside "concat") and 32 ("cat9"), and runs of spaces in a pattern still match
  // the single space at 8.
  const std::vector<Case> cases = {
      {u"cat", 0, {0, 9, 16, 28, 32, 37}},
      {u"CAT", 0, {0, 9, 16, 28, 32, 37}},
      {u"cat", kMatchCase, {9, 28, 32, 37}},
      {u"Cat", kMatchCase, {0}},
      {u"cat", kWholeWord, {9, 37}},
      {u"cat,", kWholeWord, {9}},
      {u"and   cat", 0, {5}},
      {u"and cat", kMatchCase | kWholeWord, {5}},
      {u"andcat", 0, {}},
      {u"dog", 0, {}},
      {u"cat", 0x10000 | 0x8, {0, 9, 16, 28, 32, 37}},
  };
  for (const Case& c : cases) {
    // Narrowing each unit to char is enough to label these ASCII patterns.
    SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
    Search search(doc.text(), c.pattern, c.flags, 0);
    EXPECT_EQ(search.AllNext(), c.found);
  }
}

TEST(TextSearchTest, ConsecutiveFindsOverlappingMatches) {
  TextDoc doc(LinePdf("aaaa"));
  Search plain(doc.text(), u"aa", 0, 0);
  // Without kConsecutive the next search resumes after the whole match; with it, one character on,
  // so "aaaa" gives 0, 1 and 2.
  EXPECT_EQ(plain.AllNext(), (std::vector<int>{0, 2}));
  Search consecutive(doc.text(), u"aa", kConsecutive, 0);
  EXPECT_EQ(consecutive.AllNext(), (std::vector<int>{0, 1, 2}));
}

TEST(TextSearchTest, MatchAcrossALineBreakCountsTheBreak) {
  TextDoc doc(TextPdf("BT /F1 10 Tf 20 200 Td (say hello) Tj 0 -20 Td (world now) Tj ET"));
  ASSERT_EQ(doc.Text(), u"say hello\r\nworld now");
  Search search(doc.text(), u"hello world", 0, 0);
  // Count 12 is "hello" (5) plus the "\r\n" break (2) plus "world" (5): the pattern's space
  // matched the line break.
  EXPECT_EQ(search.Next(), Found(4, 12));
  // The match's range reads back through GetText.
  unsigned short buffer[16] = {};
  // 13 is the match's 12 units plus the terminator.
  EXPECT_EQ(PDFium_GetText(doc.text(), 4, 12, buffer), 13);
}

TEST(TextSearchTest, StartIndex) {
  TextDoc doc(LinePdf("ab ab ab"));
  Search from_three(doc.text(), u"ab", 0, 3);
  EXPECT_EQ(from_three.AllNext(), (std::vector<int>{3, 6}));
  Search past_end(doc.text(), u"ab", 0, INT_MAX);
  // A start past the end finds nothing forwards, yet Prev still finds the last match.
  EXPECT_EQ(past_end.Next(), kNone);
  EXPECT_EQ(past_end.Prev(), Found(6, 2));
  Search from_end(doc.text(), u"ab", 0, -1);
  EXPECT_EQ(from_end.Next(), kNone);
  EXPECT_EQ(from_end.Prev(), Found(6, 2));
  // Nothing lies after 6, and the next Prev moves on to 3, so the failed Next left the position at
  // 6.
  EXPECT_EQ(from_end.Next(), kNone);
  EXPECT_EQ(from_end.Prev(), Found(3, 2));
  EXPECT_EQ(from_end.Prev(), Found(0, 2));
  EXPECT_EQ(from_end.Prev(), kNone);
  // After Prev fails at the start, Next resumes from the last match found (0) and returns 3, not
  // 0.
  EXPECT_EQ(from_end.Next(), Found(3, 2));
  Search lowest(doc.text(), u"ab", 0, INT_MIN);
  // INT_MIN is expected to find nothing forwards, unlike a start of 0.
  EXPECT_EQ(lowest.Next(), kNone);
}

TEST(TextSearchTest, PrevAfterAFailedNext) {
  TextDoc doc(LinePdf("ab ab ab"));
  Search search(doc.text(), u"ab", 0, 0);
  EXPECT_EQ(search.Next(), Found(0, 2));
  EXPECT_EQ(search.Next(), Found(3, 2));
  EXPECT_EQ(search.Next(), Found(6, 2));
  EXPECT_EQ(search.Next(), kNone);
  EXPECT_EQ(search.Next(), kNone);
  // Prev after the failed Nexts steps back from 6, the last match found, so it returns 3.
  EXPECT_EQ(search.Prev(), Found(3, 2));
  EXPECT_EQ(search.Prev(), Found(0, 2));
  EXPECT_EQ(search.Prev(), kNone);
  EXPECT_EQ(search.Next(), Found(3, 2));
}

TEST(TextSearchTest, IdeographsAreWordsOfTheirOwn) {
  // F and G are two ideographs: the page text is U+4E2D U+6587 x U+4E2D space U+6587.
  TextDoc doc(TextPdf("BT /F2 10 Tf 20 200 Td (FGxF G) Tj ET"));
  ASSERT_EQ(doc.Text(), u"\u4E2D\u6587x\u4E2D \u6587");
  Search touching(doc.text(), u"\u4E2D\u6587", 0, 0);
  EXPECT_EQ(touching.Next(), Found(0, 2));
  // The match at 3 has count 3 because it spans the space between the two ideographs.
  EXPECT_EQ(touching.Next(), Found(3, 3));
  Search mixed(doc.text(), u"\u6587X", 0, 0);
  // Case-insensitive "X" matches the x touching the ideograph, which counts as a separate word.
  EXPECT_EQ(mixed.Next(), Found(1, 2));
  Search whole(doc.text(), u"\u6587", kWholeWord, 0);
  // Whole word matches U+6587 even where it touches x, since each ideograph is a word of its own.
  EXPECT_EQ(whole.AllNext(), (std::vector<int>{1, 5}));
}

TEST(TextSearchTest, PositionsSkipEntriesWithoutText) {
  // C is a control character: it has an index but no place in the page text.
  TextDoc doc(TextPdf("BT /F2 10 Tf 20 200 Td (xCyxy) Tj ET"));
  ASSERT_EQ(doc.Text(), u"xyxy");
  Search search(doc.text(), u"xy", 0, 0);
  // Count 3 spans index 1, the control character's entry, between x at 0 and y at 2.
  EXPECT_EQ(search.Next(), Found(0, 3));
  EXPECT_EQ(search.Next(), Found(3, 2));
}

TEST(TextSearchTest, EmptyAndSpacePatterns) {
  TextDoc doc(LinePdf("a  b"));
  // A null pattern still gives a handle, but every find on it fails.
  FPDF_SCHHANDLE null_pattern = PDFium_FindTextStart(doc.text(), nullptr, 0, 0);
  ASSERT_NE(null_pattern, nullptr);
  EXPECT_EQ(PDFium_FindTextNext(null_pattern), 0);
  EXPECT_EQ(PDFium_FindTextPrev(null_pattern), 0);
  PDFium_FindTextClose(null_pattern);
  Search empty(doc.text(), u"", 0, 0);
  EXPECT_EQ(empty.Next(), kNone);
  EXPECT_EQ(empty.Prev(), kNone);
  Search spaces(doc.text(), u"  ", 0, 0);
  // The pattern's two spaces match the two spaces at 1 as they stand, count 2.
  EXPECT_EQ(spaces.Next(), Found(1, 2));
}

TEST(TextSearchTest, LongPatternsAndLargePages) {
  std::string content = "BT /F1 0.02 Tf 20 200 Td ";
  for (int line = 0; line < 12; ++line) {
    // Twelve runs of 10000 'a' give over 100000 characters; the tiny font keeps each run on the
    // page.
    content += "0 -1 Td (" + std::string(10000, 'a') + ") Tj ";
  }
  content += "0 -1 Td (needle) Tj ET";
  TextDoc doc(TextPdf(content));
  ASSERT_GT(PDFium_CountTextChars(doc.text()), 100000);
  const std::u16string long_word(5000, u'a');
  Search whole(doc.text(), long_word, kWholeWord, 0);
  // No word is exactly 5000 letters long, so the whole-word search fails.
  EXPECT_EQ(whole.Next(), kNone);
  Search missing(doc.text(), long_word + u"b", kConsecutive, 0);
  EXPECT_EQ(missing.Next(), kNone);
  std::u16string words;
  for (int i = 0; i < 2000; ++i) words += u"a ";
  Search many_words(doc.text(), words, 0, 0);
  EXPECT_EQ(many_words.Next(), kNone);
  // Start -1 plus Prev finds the needle after the long lines.
  Search needle(doc.text(), u"needle", 0, -1);
  const Found last = needle.Prev();
  EXPECT_GT(last.first, 100000);
  EXPECT_EQ(last.second, 6);
}

}  // namespace
