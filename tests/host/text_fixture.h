// One-page documents with text for the text page and search tests, and a holder that opens
// the document, its page and its text page as a host does.
#ifndef TESTS_HOST_TEXT_FIXTURE_H_
#define TESTS_HOST_TEXT_FIXTURE_H_

#include <string>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace text_fixture {

// A ToUnicode map for /F2: A the ligature fi, B U+1D400, C the control character U+0002,
// D and E the Hebrew letters alef and bet, F and G the ideographs U+4E2D and U+6587, H and I
// invalid UTF-16 (a lone surrogate, a reversed pair), J no text (an empty string), K U+0000.
inline const char kToUnicode[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "11 beginbfchar\n<41> <FB01>\n<42> <D835DC00>\n<43> <0002>\n<44> <05D0>\n<45> <05D1>\n"
    "<46> <4E2D>\n<47> <6587>\n<48> <D800>\n<49> <DC00D800>\n<4A> <>\n<4B> <0000>\n"
    "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";

// A 300 by 300 page drawing `content`, with Helvetica as /F1, Helvetica with the map above
// as /F2, and as /F3 a Type 3 font whose glyphs a and b are boxes of 500 by 500 units
// advancing 1000 (so at size 10 each box is 5 by 5 from its origin). /X1 is a form that
// writes "form" at (20, 100) in /F1. /F4 writes vertically (Identity-V), its codes 1 to 4
// reading a to d. /F5 is a composite font whose codes are glyph indices of a font that is
// neither embedded nor known, without ToUnicode. /MC1 names the optional content group
// 11 0 R.
// `catalog` adds catalog entries.
inline std::string TextPdf(const std::string& content, const std::string& catalog = "") {
  testing_support::PdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << "
              "/F1 5 0 R /F2 6 0 R /F3 8 0 R /F4 12 0 R /F5 15 0 R >> /XObject << /X1 10 0 R >> "
              "/Properties "
              "<< /MC1 11 0 "
              "R >> >> /Contents 4 0 R >>")
      .Stream(4, "", content)
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>")
      .Stream(7, "", kToUnicode)
      .Object(8,
              "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] /FontMatrix [0.001 0 0 "
              "0.001 0 0] /CharProcs << /a 9 0 R /b 9 0 R >> /Encoding << /Type /Encoding "
              "/Differences [97 /a /b] >> /FirstChar 97 /LastChar 98 /Widths [1000 1000] >>")
      .Stream(9, "", "1000 0 0 0 500 500 d1 0 0 500 500 re f")
      .Stream(10, "/Type /XObject /Subtype /Form /BBox [0 0 300 300]",
              "BT /F1 10 Tf 20 100 Td (form) Tj ET")
      .Object(11, "<< /Type /OCG /Name (layer) >>")
      .Object(12,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Vertical /Encoding /Identity-V "
              "/DescendantFonts [13 0 R] /ToUnicode 14 0 R >>")
      .Object(13,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Vertical /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>")
      .Stream(14, "",
              "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
              "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
              "1 beginbfrange <0001> <0004> <0061> endbfrange\n"
              "endcmap CMapName currentdict /CMap defineresource pop end end\n")
      .Object(15,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Verdana /Encoding /Identity-H "
              "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Verdana "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>")
      .Root(1);
  return builder.Build();
}

// The document, page and text page of PDF bytes; closed in reverse order.
class TextDoc {
 public:
  explicit TextDoc(std::string data) : data_(std::move(data)) {
    PDFium_InitLibrary();
    unsigned long error = 0;
    doc_ = PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    page_ = doc_ ? PDFium_LoadPage(doc_, 0) : nullptr;
    text_ = page_ ? PDFium_LoadTextPage(page_) : nullptr;
  }
  ~TextDoc() {
    PDFium_CloseTextPage(text_);
    PDFium_ClosePage(page_);
    PDFium_CloseDocument(doc_);
  }
  TextDoc(const TextDoc&) = delete;
  TextDoc& operator=(const TextDoc&) = delete;

  FPDF_TEXTPAGE text() const { return text_; }

  // The whole page text as UTF-16 units.
  std::u16string Text() const {
    const int count = PDFium_CountTextChars(text_);
    if (count <= 0) return u"";
    std::u16string buffer(count + 1, u'\0');
    const int written =
        PDFium_GetText(text_, 0, count, reinterpret_cast<unsigned short*>(&buffer[0]));
    buffer.resize(written > 0 ? written - 1 : 0);
    return buffer;
  }

 private:
  std::string data_;
  FPDF_DOCUMENT doc_ = nullptr;
  FPDF_PAGE page_ = nullptr;
  FPDF_TEXTPAGE text_ = nullptr;
};

}  // namespace text_fixture

#endif  // TESTS_HOST_TEXT_FIXTURE_H_
