// Text of real documents from the shared corpus: known phrases come back in order, and a
// search finds a phrase at the place its text reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace {

// The text of page `index` of `path`, with every run of white space made one space.
std::u16string PageWords(const std::string& path, int index, std::u16string* raw = nullptr) {
  // Init is repeated per call; the start-up test shows repeated calls keep the library
  // initialised.
  PDFium_InitLibrary();
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  // A file that does not load gives an empty string, so the caller's phrase search simply fails.
  if (!doc) return u"";
  FPDF_PAGE page = PDFium_LoadPage(doc, index);
  // A missing page or text page leaves count at 0, so no text is read before the handles are
  // closed.
  FPDF_TEXTPAGE text = page ? PDFium_LoadTextPage(page) : nullptr;
  std::u16string words;
  const int count = text ? PDFium_CountTextChars(text) : 0;
  if (count > 0) {
    // GetText writes the characters plus a terminating 0 and returns the units written, terminator
    // included; e.g. "ab\r\ncd" has 6 characters and returns 7, so resizing to written - 1 drops
    // the 0.
    std::u16string buffer(count + 1, u'\0');
    const int written =
        PDFium_GetText(text, 0, count, reinterpret_cast<unsigned short*>(&buffer[0]));
    buffer.resize(written > 0 ? written - 1 : 0);
    if (raw) *raw = buffer;
    // Only space, CR and LF are folded, and leading white space is dropped because words is still
    // empty; "ab\r\ncd" becomes "ab cd", so a phrase that crosses a line break still matches.
    for (char16_t c : buffer) {
      const bool space = c == u' ' || c == u'\r' || c == u'\n';
      if (!space) {
        words += c;
      } else if (!words.empty() && words.back() != u' ') {
        words += u' ';
      }
    }
  }
  PDFium_CloseTextPage(text);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(doc);
  return words;
}

TEST(TextCorpusTest, KnownPhrases) {
  REQUIRE_CORPUS();
  const std::string dir = testing_support::CorpusDir() + "/samples/";
  struct Case {
    const char* file;
    int page;
    std::u16string phrase;
  };
  const Case cases[] = {
      {"pdflatex-4-pages.pdf", 0, u"Hello, here is some text without a meaning. This text should"},
      {"crazyones-pdfa.pdf", 0, u"The Crazy Ones October 14, 1998"},
      {"google-doc-document.pdf", 0, u"Beautiful is better than ugly. Explicit is better than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::u16string words = PageWords(dir + c.file, c.page);
    // The phrase may sit anywhere on the page, so only its presence is checked.
    EXPECT_NE(words.find(c.phrase), std::u16string::npos);
  }
}

// Every page of the corpus: the analysis, the whole text, rectangles, a position and both
// search directions stay within the page's characters.
TEST(TextCorpusTest, EveryPageAnalysesAndSearches) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  const std::vector<std::string> files = testing_support::CorpusFiles();
  ASSERT_FALSE(files.empty());
  const std::u16string pattern = u"the";
  const auto* units = reinterpret_cast<const unsigned short*>(pattern.c_str());
  int pages = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    unsigned long error = 0;
    FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
    // Unloadable files are skipped; the final check limits how many pages may go missing this way.
    if (!doc) continue;
    for (int index = 0; index < PDFium_GetPageCount(doc); ++index) {
      FPDF_PAGE page = PDFium_LoadPage(doc, index);
      if (!page) continue;
      FPDF_TEXTPAGE text = PDFium_LoadTextPage(page);
      ASSERT_NE(text, nullptr);
      const int count = PDFium_CountTextChars(text);
      ASSERT_GE(count, 0);
      // One extra unit leaves room for the terminator, which is why written may reach count + 1.
      std::vector<unsigned short> buffer(count + 1, 0);
      const int written = PDFium_GetText(text, 0, count, buffer.data());
      EXPECT_LE(written, count + 1);
      // A count of -1 asks for rectangles up to the end of the page.
      EXPECT_LE(PDFium_CountTextRects(text, 0, -1), count + 1);
      // With a 20 by 20 tolerance the answer may be a miss or an index, but never one at or past
      // count.
      EXPECT_LT(PDFium_GetTextCharIndexAtPos(text, 100, 100, 20, 20), count);
      for (unsigned long flags : {0UL, 0x6UL}) {
        FPDF_SCHHANDLE search = PDFium_FindTextStart(text, units, flags, 0);
        // Each forward match must start inside the page and end no later than its last character.
        while (PDFium_FindTextNext(search)) {
          const int first = PDFium_GetTextSchResultIndex(search);
          ASSERT_GE(first, 0);
          ASSERT_LE(first + PDFium_GetTextSchCount(search), count);
        }
        // After the forward walk has run out, one step back, if it finds anything, must still land
        // on a character index.
        if (PDFium_FindTextPrev(search)) EXPECT_LT(PDFium_GetTextSchResultIndex(search), count);
        PDFium_FindTextClose(search);
      }
      PDFium_CloseTextPage(text);
      PDFium_ClosePage(page);
      ++pages;
    }
    PDFium_CloseDocument(doc);
  }
  // Integer division: with 5 files the total must be at least 3 pages.
  EXPECT_GT(pages, static_cast<int>(files.size()) / 2);
}

TEST(TextCorpusTest, SearchFindsAPhraseWhereItReads) {
  REQUIRE_CORPUS();
  const std::string path = testing_support::CorpusDir() + "/samples/pdflatex-4-pages.pdf";
  PDFium_InitLibrary();
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  ASSERT_NE(doc, nullptr);
  FPDF_PAGE page = PDFium_LoadPage(doc, 0);
  FPDF_TEXTPAGE text = PDFium_LoadTextPage(page);
  // The pattern is upper case while the page reads lower case, so with flags 0 the match must
  // ignore case, as the comparison below checks.
  const std::u16string pattern = u"PRINTED TEXT";
  FPDF_SCHHANDLE search =
      PDFium_FindTextStart(text, reinterpret_cast<const unsigned short*>(pattern.c_str()), 0, 0);
  // A successful step returns 1; the ASSERT stops before a missing match is used as an index.
  ASSERT_EQ(PDFium_FindTextNext(search), 1);
  const int index = PDFium_GetTextSchResultIndex(search);
  const int count = PDFium_GetTextSchCount(search);
  // Room for the match plus the terminating 0, which written - 1 removes.
  std::u16string found(count + 1, u'\0');
  const int written =
      PDFium_GetText(text, index, count, reinterpret_cast<unsigned short*>(&found[0]));
  found.resize(written - 1);
  EXPECT_EQ(found, u"printed text");
  // The matched characters must cover at least one rectangle on the page.
  EXPECT_GE(PDFium_CountTextRects(text, index, count), 1);
  // Handles are closed in the reverse order of opening.
  PDFium_FindTextClose(search);
  PDFium_CloseTextPage(text);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(doc);
}

}  // namespace
