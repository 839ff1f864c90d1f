// Text of real documents from the shared corpus: known phrases come back in order, and a
// search finds a phrase at the place its text reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/corpus.h"

namespace {

// The text of page `index` of `path`, with every run of white space made one space.
std::u16string PageWords(const std::string& path, int index, std::u16string* raw = nullptr) {
  PDFium_InitLibrary();
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  if (!doc) return u"";
  FPDF_PAGE page = PDFium_LoadPage(doc, index);
  FPDF_TEXTPAGE text = page ? PDFium_LoadTextPage(page) : nullptr;
  std::u16string words;
  const int count = text ? PDFium_CountTextChars(text) : 0;
  if (count > 0) {
    std::u16string buffer(count + 1, u'\0');
    const int written =
        PDFium_GetText(text, 0, count, reinterpret_cast<unsigned short*>(&buffer[0]));
    buffer.resize(written > 0 ? written - 1 : 0);
    if (raw) *raw = buffer;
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
    EXPECT_NE(words.find(c.phrase), std::u16string::npos);
  }
}

TEST(TextCorpusTest, SearchFindsAPhraseWhereItReads) {
  const std::string path = testing_support::CorpusDir() + "/samples/pdflatex-4-pages.pdf";
  PDFium_InitLibrary();
  unsigned long error = 0;
  FPDF_DOCUMENT doc = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  ASSERT_NE(doc, nullptr);
  FPDF_PAGE page = PDFium_LoadPage(doc, 0);
  FPDF_TEXTPAGE text = PDFium_LoadTextPage(page);
  const std::u16string pattern = u"PRINTED TEXT";
  FPDF_SCHHANDLE search =
      PDFium_FindTextStart(text, reinterpret_cast<const unsigned short*>(pattern.c_str()), 0, 0);
  ASSERT_EQ(PDFium_FindTextNext(search), 1);
  const int index = PDFium_GetTextSchResultIndex(search);
  const int count = PDFium_GetTextSchCount(search);
  std::u16string found(count + 1, u'\0');
  const int written =
      PDFium_GetText(text, index, count, reinterpret_cast<unsigned short*>(&found[0]));
  found.resize(written - 1);
  EXPECT_EQ(found, u"printed text");
  EXPECT_GE(PDFium_CountTextRects(text, index, count), 1);
  PDFium_FindTextClose(search);
  PDFium_CloseTextPage(text);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(doc);
}

}  // namespace
