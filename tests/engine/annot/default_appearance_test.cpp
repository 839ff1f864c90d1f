// Default appearance strings and the line breaking of built appearances.
#include "engine/annot/default_appearance.h"
#include "engine/annot/text_wrap.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>
#include <vector>

namespace engine::annot {
namespace {

// Validity depends on a font name followed by a non-negative size before Tf, while the colour is
// read on its own. "0 g" fails yet reports one component, and only the last colour operator
// counts: "1 0 0 rg 0.5 g" gives gray 0.5. Size 0 is valid.
TEST(DefaultAppearanceTest, ReadsFontSizeAndLastColour) {
  struct Case {
    const char* da;
    bool valid;
    const char* font;
    float size;
    int components;
    float first;
  } cases[] = {
      {"/Helv 10 Tf 0 g", true, "Helv", 10, 1, 0},
      {"0 0 1 rg /TiRo 0 Tf", true, "TiRo", 0, 3, 0},
      {"/F1 12.5 Tf 1 0 0 rg 0.5 g", true, "F1", 12.5f, 1, 0.5f},
      {"/Cour 9 Tf 0 0 0 1 k", true, "Cour", 9, 4, 0},
      {"/Helv/F2 Tf 0 g", false, "", 0, 1, 0},
      {"0 g", false, "", 0, 1, 0},
      {"/Helv -3 Tf", false, "", 0, 0, 0},
      {"", false, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.da);
    // A fresh result for each case, so fields from an earlier case cannot leak into the
    // expectations.
    DefaultAppearance da;
    EXPECT_EQ(ParseDefaultAppearance(c.da, &da), c.valid);
    EXPECT_EQ(da.font_name, c.font);
    EXPECT_FLOAT_EQ(da.font_size, c.size);
    EXPECT_EQ(da.color.components, c.components);
    EXPECT_FLOAT_EQ(da.color.values[0], c.first);
  }
}

// Builds an empty document and a Helvetica AnnotationFont over it. font_ is declared after
// document_, so it is destroyed first.
class WrapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->emptyPDF();
    document_ =
        std::make_unique<doc::Document>(std::move(qpdf), std::vector<QPDFObjectHandle>(), true);
    font_ = std::make_unique<AnnotationFont>(*document_, "Helvetica");
  }

  std::unique_ptr<doc::Document> document_;
  std::unique_ptr<AnnotationFont> font_;
};

// Widths: "WW WW" is 4×9.44+2.78 = 40.54, which fits 100 but not 30. "WW" is 18.88 and fits 30.
// "WWWW" (37.76) breaks inside the word at 20. At width 5, less than one W, each line still takes
// one character.
TEST_F(WrapTextTest, BreaksAtLineEndsSpacesAndInsideLongWords) {
  // At size 10 Helvetica's "W" is 9.44 wide and a space 2.78.
  struct Case {
    std::u16string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {u"WW WW", 100, {"WW WW"}},
      {u"WW WW", 30, {"WW", "WW"}},
      {u"WW\r\nWW\rW\nW", 100, {"WW", "WW", "W", "W"}},
      {u"A\n\nB", 100, {"A", "", "B"}},
      {u"WWWW", 20, {"WW", "WW"}},
      {u"WWWW", 5, {"W", "W", "W", "W"}},
      // A no-break space joins its words and is written as a space.
      {u"WW\u00a0WW", 30, {"WW ", "WW"}},
      {u"", 100, {""}},
  };
  for (const Case& c : cases) {
    // The line count serves as the trace because std::u16string has no stream operator for
    // SCOPED_TRACE to print.
    SCOPED_TRACE(c.lines.size());
    EXPECT_EQ(WrapText(c.text, *font_, 10, c.width), c.lines);
  }
}

TEST_F(WrapTextTest, EncodesForTheFontAndBoundsTheLines) {
  // Each character becomes the font's single-byte code, and characters the font has no code for
  // are dropped. Here the CJK character leaves nothing.
  EXPECT_EQ(font_->Encode(u"\u00e9\u20ac\u4e00A"),
            "\xe9\x80"
            "A");
  // 100,000 line breaks would make 100,001 lines, and 20,000 Ws at width 5 would make 20,000. Both
  // are held to at most 2,000.
  const std::u16string many(100000, u'\n');
  EXPECT_LE(WrapText(many, *font_, 10, 100).size(), 2000u);
  const std::u16string long_word(20000, u'W');
  EXPECT_LE(WrapText(long_word, *font_, 10, 5).size(), 2000u);
  std::u16string long_line;
  // 5,000 "WW " pieces measure 5000×(18.88+2.78) = 108,300, which is below 1e6. So a long line is
  // not split by length alone, only by width.
  for (int i = 0; i < 5000; ++i) long_line += u"WW ";
  EXPECT_EQ(WrapText(long_line, *font_, 10, 1e6f).size(), 1u);
}

}  // namespace
}  // namespace engine::annot
