// Text pages through PDFium.h: characters, text, font sizes, boxes, positions, rectangles.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/text_fixture.h"

namespace {

using text_fixture::TextDoc;
using text_fixture::TextPdf;

constexpr char kTwoLines[] = "BT /F1 10 Tf 20 200 Td (ab) Tj 0 -20 Td (cd) Tj ET";
// Two Type 3 boxes: a at [20, 25] x [200, 205], b at [30, 35] x [200, 205].
constexpr char kTwoBoxes[] = "BT /F3 10 Tf 20 200 Td (ab) Tj ET";

struct Box {
  double left = 0, right = 0, bottom = 0, top = 0;
};

Box CharBox(FPDF_TEXTPAGE text, int index) {
  Box box;
  EXPECT_EQ(PDFium_GetTextCharBox(text, index, &box.left, &box.right, &box.bottom, &box.top), 1);
  return box;
}

TEST(TextPageTest, NullHandles) {
  PDFium_InitLibrary();
  EXPECT_EQ(PDFium_LoadTextPage(nullptr), nullptr);
  PDFium_CloseTextPage(nullptr);
  EXPECT_EQ(PDFium_CountTextChars(nullptr), -1);
  EXPECT_EQ(PDFium_GetTextCharIndexAtPos(nullptr, 1, 1, 5, 5), -3);
  EXPECT_EQ(PDFium_CountTextRects(nullptr, 0, -1), 0);
  unsigned short buffer[4] = {7, 7, 7, 7};
  EXPECT_EQ(PDFium_GetText(nullptr, 0, 1, buffer), 0);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(PDFium_GetTextFontSize(nullptr, 0), 0.0);
  double a = 7, b = 7, c = 7, d = 7;
  EXPECT_EQ(PDFium_GetTextCharBox(nullptr, 0, &a, &b, &c, &d), 0);
  EXPECT_EQ(PDFium_GetTextRect(nullptr, 0, &a, &b, &c, &d), 0);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(d, 7);
}

TEST(TextPageTest, PageWithoutText) {
  TextDoc doc(TextPdf("0 0 10 10 re f"));
  ASSERT_NE(doc.text(), nullptr);
  EXPECT_EQ(PDFium_CountTextChars(doc.text()), 0);
  EXPECT_EQ(PDFium_GetTextCharIndexAtPos(doc.text(), 5, 5, 100, 100), -1);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 0, -1), 0);
  unsigned short buffer[2] = {7, 7};
  EXPECT_EQ(PDFium_GetText(doc.text(), 0, 0, buffer), 0);
}

TEST(TextPageTest, TwoLinesAreJoinedByALineBreak) {
  TextDoc doc(TextPdf(kTwoLines));
  ASSERT_NE(doc.text(), nullptr);
  EXPECT_EQ(PDFium_CountTextChars(doc.text()), 6);
  EXPECT_EQ(doc.Text(), u"ab\r\ncd");
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 0), 10.0);
  for (int index : {2, 3}) {
    EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), index), 1.0);
    const Box box = CharBox(doc.text(), index);
    EXPECT_EQ(box.left, box.right);
    EXPECT_EQ(box.bottom, box.top);
  }
  // The line break sits just after b.
  const Box b = CharBox(doc.text(), 1);
  const Box line_break = CharBox(doc.text(), 2);
  EXPECT_NEAR(line_break.left, b.right, 1.0);
  EXPECT_NEAR(line_break.bottom, 200.0, 0.01);
}

TEST(TextPageTest, GeneratedSpaceBetweenWordsOfOneLine) {
  TextDoc doc(TextPdf("BT /F1 10 Tf 20 200 Td [(one) -1000 (two)] TJ ( three) Tj ET"));
  EXPECT_EQ(doc.Text(), u"one two three");
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 3), 1.0);
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 7), 10.0);
}

TEST(TextPageTest, GetTextRanges) {
  TextDoc doc(TextPdf(kTwoLines));
  struct Case {
    int start;
    int count;
    int result;
    std::u16string text;
  };
  const Case cases[] = {
      {0, 0, 1, u""},         {1, 2, 3, u"b\r"},      {4, 100, 3, u"cd"},
      {4, INT_MAX, 3, u"cd"}, {0, 6, 7, u"ab\r\ncd"}, {6, 1, 0, u""},
      {INT_MAX, 1, 0, u""},   {-1, 2, 0, u""},        {0, -1, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
    std::array<unsigned short, 16> buffer;
    buffer.fill(0xFFFF);
    const int result = PDFium_GetText(doc.text(), c.start, c.count, buffer.data());
    EXPECT_EQ(result, c.result);
    if (result == 0) {
      EXPECT_EQ(buffer[0], 0xFFFF);
      continue;
    }
    EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + result - 1), c.text);
    EXPECT_EQ(buffer[result - 1], 0);
    EXPECT_EQ(buffer[result], 0xFFFF);
  }
  EXPECT_EQ(PDFium_GetText(doc.text(), 0, 2, nullptr), 0);
}

TEST(TextPageTest, LigatureWideCharacterAndControlCharacter) {
  // A is the ligature fi, B is U+1D400, C is U+0002.
  TextDoc doc(TextPdf("BT /F2 10 Tf 20 200 Td (ABxCy) Tj ET"));
  ASSERT_EQ(PDFium_CountTextChars(doc.text()), 7);
  EXPECT_EQ(doc.Text(), u"fi\U0001D400xy");
  // The letters of the ligature and the halves of the surrogate pair share their glyph's box.
  for (int second : {1, 3}) {
    const Box first = CharBox(doc.text(), second - 1);
    const Box next = CharBox(doc.text(), second);
    EXPECT_EQ(first.left, next.left);
    EXPECT_EQ(first.right, next.right);
    EXPECT_EQ(first.top, next.top);
  }
  EXPECT_LT(CharBox(doc.text(), 1).right, CharBox(doc.text(), 2).right);
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 5), 10.0);
  // The control character keeps its index but adds no text.
  unsigned short buffer[4] = {};
  EXPECT_EQ(PDFium_GetText(doc.text(), 5, 1, buffer), 1);
  EXPECT_EQ(PDFium_GetText(doc.text(), 5, 2, buffer), 2);
  EXPECT_EQ(buffer[0], u'y');
}

TEST(TextPageTest, HyphenAtALineEndCarriesText) {
  // C (U+0002) ends a line between two letters: it is read as a hyphen.
  TextDoc hyphen(TextPdf("BT /F2 10 Tf 20 200 Td (xC) Tj 0 -20 Td (y) Tj ET"));
  EXPECT_EQ(hyphen.Text(), u"x-\r\ny");
  // Inside a line it stays a control character without text.
  TextDoc inside(TextPdf("BT /F2 10 Tf 20 200 Td (xCy) Tj ET"));
  EXPECT_EQ(inside.Text(), u"xy");
  TextDoc dash(TextPdf("BT /F1 10 Tf 20 200 Td (con-) Tj 0 -20 Td (tent) Tj ET"));
  EXPECT_EQ(dash.Text(), u"con-\r\ntent");
}

// Glyphs whose fonts give no usable text. In /F2, H and I are broken UTF-16 and K is
// U+0000: no text is known, and a simple font's code stands for it. J maps to an empty
// string, as the tail of a ligature whose first glyph carries the text: it gets no entry,
// and where nothing covers its room that reads as a gap between words. /F5's codes select
// glyphs of an unknown font: U+FFFD each, and code 0 keeps an entry without text.
TEST(TextPageTest, GlyphsWithoutKnownText) {
  const struct {
    const char* content;
    int count;
    std::u16string text;
  } kCases[] = {
      {"BT /F2 10 Tf 20 200 Td (HIK) Tj ET", 3, u"HIK"},
      {"BT /F2 10 Tf 20 200 Td [(xJ) 500 (y)] TJ ET", 2, u"xy"},
      {"BT /F2 10 Tf 20 200 Td (xJy) Tj ET", 3, u"x y"},
      {"BT /F5 10 Tf 20 200 Td <002400000025> Tj ET", 3, u"\uFFFD\uFFFD"},
  };
  for (const auto& c : kCases) {
    TextDoc doc(TextPdf(c.content));
    EXPECT_EQ(PDFium_CountTextChars(doc.text()), c.count) << c.content;
    EXPECT_EQ(doc.Text(), c.text) << c.content;
  }
}

// Boxes and search see a glyph without an entry nowhere.
TEST(TextPageTest, GlyphWithoutTextIsSkippedByBoxesAndSearch) {
  TextDoc doc(TextPdf("BT /F2 10 Tf 20 200 Td [(xJ) 500 (y)] TJ ET"));
  ASSERT_EQ(PDFium_CountTextChars(doc.text()), 2);
  EXPECT_LT(CharBox(doc.text(), 0).right, CharBox(doc.text(), 1).right);
  const unsigned short pattern[] = {u'x', u'y', 0};
  FPDF_SCHHANDLE search = PDFium_FindTextStart(doc.text(), pattern, 0, 0);
  ASSERT_EQ(PDFium_FindTextNext(search), 1);
  EXPECT_EQ(PDFium_GetTextSchResultIndex(search), 0);
  EXPECT_EQ(PDFium_GetTextSchCount(search), 2);
  PDFium_FindTextClose(search);
}

TEST(TextPageTest, FontSizeAndBoxFollowTheTransform) {
  TextDoc doc(TextPdf("BT /F3 10 Tf 2 0 0 2 20 200 Tm (a) Tj ET"));
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 0), 10.0);
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), -1), 0.0);
  EXPECT_EQ(PDFium_GetTextFontSize(doc.text(), 1), 0.0);
  const Box box = CharBox(doc.text(), 0);
  EXPECT_DOUBLE_EQ(box.left, 20);
  EXPECT_DOUBLE_EQ(box.right, 30);
  EXPECT_DOUBLE_EQ(box.bottom, 200);
  EXPECT_DOUBLE_EQ(box.top, 210);
  double v = 0;
  EXPECT_EQ(PDFium_GetTextCharBox(doc.text(), 0, &v, &v, &v, nullptr), 0);
  EXPECT_EQ(PDFium_GetTextCharBox(doc.text(), 1, &v, &v, &v, &v), 0);
  EXPECT_EQ(PDFium_GetTextCharBox(doc.text(), -1, &v, &v, &v, &v), 0);
}

TEST(TextPageTest, CharIndexAtPos) {
  TextDoc doc(TextPdf(kTwoBoxes));
  ASSERT_EQ(PDFium_CountTextChars(doc.text()), 2);
  struct Case {
    double x, y, w, h;
    int index;
  };
  const Case cases[] = {
      {20, 200, 0, 0, 0},           // corner of a
      {25, 205, 0, 0, 0},           // opposite corner of a
      {30, 202, 0, 0, 1},           // left edge of b
      {27.5, 202.5, 0, 0, -1},      // between, no tolerance
      {27.5, 202.5, 4, 0, -1},      // tolerance reaches neither
      {27, 202.5, 6, 0, 0},         // reaches both, nearer a
      {28, 202.5, 6, 0, 1},         // reaches both, nearer b
      {27.5, 202.5, 6, 0, 0},       // a tie keeps the lower index
      {22, 207, 0, 6, 0},           // above a, within the height tolerance
      {20000, 202, 100000, 0, -1},  // within reach but 10000 or more away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(PDFium_GetTextCharIndexAtPos(doc.text(), c.x, c.y, c.w, c.h), c.index);
  }
}

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Rect GetRect(FPDF_TEXTPAGE text, int index, int expected_result = 1) {
  Rect r{-1, -1, -1, -1};
  EXPECT_EQ(PDFium_GetTextRect(text, index, &r.left, &r.top, &r.right, &r.bottom), expected_result);
  return r;
}

TEST(TextPageTest, RectanglesFollowTextObjects) {
  // One line drawn by two text-showing operators.
  TextDoc doc(TextPdf("BT /F3 10 Tf 20 200 Td (ab) Tj (ab) Tj ET"));
  const Rect before = GetRect(doc.text(), 0, 0);
  EXPECT_EQ(before.left, 0);
  EXPECT_EQ(before.top, 0);
  EXPECT_EQ(before.right, 0);
  EXPECT_EQ(before.bottom, 0);
  ASSERT_EQ(PDFium_CountTextRects(doc.text(), 0, -1), 2);
  const Rect first = GetRect(doc.text(), 0);
  EXPECT_EQ(first.left, 20);
  EXPECT_EQ(first.right, 35);
  EXPECT_EQ(first.bottom, 200);
  EXPECT_EQ(first.top, 205);
  EXPECT_EQ(GetRect(doc.text(), 1).left, 40);
  GetRect(doc.text(), 2, 0);
  // A negative start keeps the list.
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), -1, 2), -1);
  EXPECT_EQ(GetRect(doc.text(), 1).right, 55);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 1, 2), 2);
  EXPECT_EQ(GetRect(doc.text(), 0).left, 30);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 0, 0), 0);
  GetRect(doc.text(), 0, 0);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 0, INT_MAX), 2);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 4, 1), 0);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), INT_MAX, 1), 0);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), INT_MIN, 1), -1);
}

TEST(TextPageTest, RangeOfGeneratedCharactersGivesOneEmptyRectangle) {
  TextDoc doc(TextPdf("BT /F3 10 Tf 20 200 Td (a) Tj 0 -20 Td (b) Tj ET"));
  ASSERT_EQ(PDFium_CountTextChars(doc.text()), 4);
  EXPECT_EQ(PDFium_CountTextRects(doc.text(), 0, -1), 2);
  ASSERT_EQ(PDFium_CountTextRects(doc.text(), 1, 2), 1);
  const Rect r = GetRect(doc.text(), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
}

TEST(TextPageTest, RightToLeftLinesAreReadInLogicalOrder) {
  // E (bet) is drawn left of D (alef): read from the right, alef comes first.
  for (const char* catalog : {"", "/ViewerPreferences << /Direction /R2L >>"}) {
    SCOPED_TRACE(catalog);
    TextDoc doc(TextPdf("BT /F2 10 Tf 20 200 Td (ED) Tj ET", catalog));
    EXPECT_EQ(doc.Text(), u"\u05D0\u05D1");
  }
  // The base direction places a left-to-right run beside a right-to-left one.
  TextDoc ltr(TextPdf("BT /F2 10 Tf 20 200 Td (xy D) Tj ET"));
  EXPECT_EQ(ltr.Text(), u"xy \u05D0");
  TextDoc rtl(
      TextPdf("BT /F2 10 Tf 20 200 Td (xy D) Tj ET", "/ViewerPreferences << /Direction /R2L >>"));
  EXPECT_EQ(rtl.Text(), u"\u05D0 xy");
}

TEST(TextPageTest, VerticalWritingMakesColumnsLines) {
  TextDoc doc(TextPdf("BT /F4 10 Tf 100 200 Td <00010002> Tj -20 0 Td <00030004> Tj ET"));
  EXPECT_EQ(doc.Text(), u"ab\r\ncd");
  const Box a = CharBox(doc.text(), 0);
  const Box b = CharBox(doc.text(), 1);
  EXPECT_LT(b.top, a.top);
  EXPECT_LT(CharBox(doc.text(), 4).left, a.left);
}

TEST(TextPageTest, TextOffThePageIsLeftOut) {
  TextDoc doc(TextPdf("BT /F1 10 Tf 20 200 Td (ab) Tj 400 0 Td (cd) Tj -415 -300 Td (ef) Tj ET"));
  EXPECT_EQ(doc.Text(), u"ab");
}

TEST(TextPageTest, HiddenOptionalContentIsLeftOut) {
  const std::string content =
      "BT /F1 10 Tf 20 200 Td (shown) Tj ET /OC /MC1 BDC BT /F1 10 Tf 20 150 Td (layer) Tj ET "
      "EMC";
  TextDoc visible(TextPdf(content, "/OCProperties << /OCGs [11 0 R] /D << >> >>"));
  EXPECT_EQ(visible.Text(), u"shown\r\nlayer");
  TextDoc hidden(TextPdf(content, "/OCProperties << /OCGs [11 0 R] /D << /OFF [11 0 R] >> >>"));
  EXPECT_EQ(hidden.Text(), u"shown");
}

TEST(TextPageTest, FormTextIsRead) {
  TextDoc doc(TextPdf("BT /F1 10 Tf 20 200 Td (page) Tj ET /X1 Do"));
  EXPECT_EQ(doc.Text(), u"page\r\nform");
}

struct BadCase {
  const char* name;
  std::string content;
};

TEST(TextPageTest, DegenerateGlyphsLoad) {
  std::string many = "BT /F1 1 Tf 10 290 Td ";
  for (int line = 0; line < 300; ++line) {
    many += "0 -0.9 Td (" + std::string(400, 'x') + ") Tj ";
  }
  many += "ET";
  const BadCase cases[] = {
      {"singular", "BT /F1 10 Tf 0 0 0 0 20 200 Tm (ab) Tj ET"},
      {"huge", "1e30 0 0 1e30 0 0 cm BT /F1 1e30 Tf 1e30 0 0 1e30 0 0 Tm (ab) Tj ET"},
      {"zero size", "BT /F1 0 Tf 20 200 Td (ab) Tj ET"},
      {"no font", "BT 20 200 Td (ab) Tj ET"},
      {"many", many},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextDoc doc(TextPdf(c.content));
    ASSERT_NE(doc.text(), nullptr);
    const int count = PDFium_CountTextChars(doc.text());
    EXPECT_GE(count, 2);
    EXPECT_GE(doc.Text().size(), 2u);
    double l = 0, r = 0, b = 0, t = 0;
    for (int i = 0; i < count; i += 97) {
      ASSERT_EQ(PDFium_GetTextCharBox(doc.text(), i, &l, &r, &b, &t), 1);
    }
    PDFium_GetTextCharIndexAtPos(doc.text(), 20, 200, 1e30, 1e30);
    EXPECT_GE(PDFium_CountTextRects(doc.text(), 0, -1), 1);
  }
}

}  // namespace
