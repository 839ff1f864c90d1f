// Appearances built for form widgets, read as the content they write: text in the DA font,
// size and colour, quadding, multiline, comb and password fields, MaxLen, list boxes, check
// marks, captions, borders, turns, fallbacks for characters the font lacks, and bad entries.
#include "engine/annot/widget_appearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document_loader.h"
#include "engine/doc/memory_source.h"
#include "tests/support/pdf_builder.h"

namespace engine::annot {
namespace {

// Occurrences of `needle` in `text`.
size_t Count(const std::string& text, const std::string& needle) {
  // The search resumes one past each match, so overlapping matches count: "aaa" holds "aa" twice.
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// The x of the first "x y Tm" before the first Tj.
float FirstTextX(const std::string& content) {
  // Returns -1 when there is no Tm. Otherwise the line start is one past the previous newline, or
  // 0 when rfind gives npos. The 8 skipped characters are taken to be the matrix's "1 0 0 1 "
  // before x.
  const size_t tm = content.find(" Tm");
  if (tm == std::string::npos) return -1;
  const size_t line = content.rfind('\n', tm) + 1;
  return std::stof(content.substr(line + 8));
}

class WidgetAppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One page, plus object 5 as a Times-Roman font. The DR resources below name it /TR, and the
    // DA asks for Helv 12 in blue.
    testing_support::PdfBuilder builder =
        testing_support::PdfBuilder::WithPages({"/MediaBox [0 0 100 100]"});
    builder.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
    data_ = builder.Build();
    doc::LoadResult result =
        doc::LoadDocument(std::make_shared<doc::MemorySource>(data_.data(), data_.size()), nullptr);
    ASSERT_NE(result.document, nullptr);
    document_ = std::move(result.document);
    style_.default_appearance = "/Helv 12 Tf 0 0 1 rg";
    style_.resources = QPDFObjectHandle::parse(&document_->qpdf(), "<< /Font << /TR 5 0 R >> >>");
  }

  // A widget with the given entries, and a 100 by 20 rectangle unless they give one.
  QPDFObjectHandle Widget(const std::string& entries = "") const {
    // The default rectangle is added only when the entries contain no "/Rect" text at all.
    const std::string rect =
        entries.find("/Rect") == std::string::npos ? "/Rect [0 0 100 20] " : "";
    return QPDFObjectHandle::parse("<< /Subtype /Widget " + rect + entries + " >>");
  }

  // Asserts the build succeeds, then hands back only the content, for tests that check text alone.
  std::string Text(const TextFieldValue& value, const std::string& entries = "") {
    WidgetAppearance out;
    EXPECT_TRUE(BuildTextFieldAppearance(*document_, Widget(entries), style_, value, &out));
    return out.content;
  }

  static TextFieldValue Value(const std::u16string& text) {
    TextFieldValue value;
    value.text = text;
    return value;
  }

  std::string data_;
  std::unique_ptr<doc::Document> document_;
  FieldTextStyle style_;
};

TEST_F(WidgetAppearanceTest, TextFieldsShowTheirValueInTheDefaultAppearance) {
  WidgetAppearance out;
  ASSERT_TRUE(BuildTextFieldAppearance(*document_, Widget(), style_, Value(u"Hello"), &out));
  // The DA's font name is not kept: the built appearance names its text font /F0 in its own
  // resources.
  EXPECT_NE(out.content.find("/F0\n12 Tf\n(Hello) Tj"), std::string::npos) << out.content;
  EXPECT_NE(out.content.find("0 0 1 rg"), std::string::npos);
  EXPECT_NE(out.content.find("/Tx BMC"), std::string::npos);
  // The bounding box comes from the 100 by 20 Rect, and with no /R the matrix stays identity.
  EXPECT_EQ(out.bbox.right, 100);
  EXPECT_EQ(out.bbox.top, 20);
  EXPECT_TRUE(out.matrix.IsIdentity());
  QPDFObjectHandle font = out.resources.getKey("/Font").getKey("/F0");
  EXPECT_EQ(font.getKey("/BaseFont").getName(), "/Helvetica");

  // A font of DR is used itself; a name DR lacks is the standard font it stands for.
  style_.default_appearance = "/TR 10 Tf";
  ASSERT_TRUE(BuildTextFieldAppearance(*document_, Widget(), style_, Value(u"x"), &out));
  // A DA font found in DR is the same object 5, not a copy.
  EXPECT_EQ(out.resources.getKey("/Font").getKey("/F0").getObjGen(), QPDFObjGen(5, 0));
  style_.default_appearance = "/CoBo 10 Tf";
  ASSERT_TRUE(BuildTextFieldAppearance(*document_, Widget(), style_, Value(u"x"), &out));
  EXPECT_EQ(out.resources.getKey("/Font").getKey("/F0").getKey("/BaseFont").getName(),
            "/Courier-Bold");
}

TEST_F(WidgetAppearanceTest, QuaddingPlacesTheLine) {
  float x[3];
  // Quadding 0, 1 and 2 must move the same text rightwards. Left quadding starts about 2 units in
  // from the edge.
  for (int q = 0; q < 3; ++q) {
    style_.quadding = q;
    x[q] = FirstTextX(Text(Value(u"abc")));
  }
  EXPECT_LT(x[0], x[1]);
  EXPECT_LT(x[1], x[2]);
  EXPECT_NEAR(x[0], 2, 0.01);
}

TEST_F(WidgetAppearanceTest, FlagsAndMaxLenShapeTheText) {
  TextFieldValue value = Value(u"abcdef");
  value.password = true;
  // Six characters give six asterisks.
  EXPECT_NE(Text(value).find("(******) Tj"), std::string::npos);
  value.password = false;
  value.max_len = 3;
  // MaxLen 3 keeps "abc", and the second check makes sure no longer run such as "abcd" is written.
  EXPECT_NE(Text(value).find("(abc) Tj"), std::string::npos);
  EXPECT_EQ(Text(value).find("(abcd"), std::string::npos);

  // A comb spreads the characters over MaxLen cells divided in the border colour.
  value.comb = true;
  value.max_len = 5;
  const std::string comb = Text(value, "/MK << /BC [1 0 0] >>");
  // With MaxLen 5, six characters are cut to five, one Tj per cell, and the 5 cells need 4
  // dividing lines.
  EXPECT_EQ(Count(comb, " Tj"), 5u);
  EXPECT_EQ(Count(comb, " l\n"), 4u);
  // A MaxLen of 2147483647 must not draw a divider per possible cell; the whole content stays
  // under 100,000 bytes.
  value.max_len = 2147483647;
  EXPECT_LT(Text(value, "/MK << /BC [1 0 0] >>").size(), 100000u);

  // Multiline text wraps at the width and starts at the top.
  value = Value(u"one two three four five six seven eight nine ten");
  value.multiline = true;
  // A 60-wide box makes the ten words take at least three lines.
  const std::string lines = Text(value, "/Rect [0 0 60 200]");
  EXPECT_GE(Count(lines, " Tj"), 3u);
  // A single line drops line breaks.
  value = Value(u"a\r\nb");
  EXPECT_NE(Text(value).find("(ab) Tj"), std::string::npos);
}

TEST_F(WidgetAppearanceTest, AutomaticSizesFitTheBox) {
  // Size 0 asks for an automatic size.
  style_.default_appearance = "/Helv 0 Tf";
  const std::string tall = Text(Value(u"x"), "/Rect [0 0 100 40]");
  const std::string wide = Text(Value(std::u16string(200, u'W')), "/Rect [0 0 100 40]");
  auto size = [](const std::string& content) {
    // Finds the Tf directly followed by the text and reads the number that starts its line.
    const size_t tf = content.find(" Tf\n(");
    return std::stof(content.substr(content.rfind('\n', tf) + 1));
  };
  // A lone "x" in a 40-high box gets 40/1.15 ≈ 34.78. Two hundred Ws cannot fit the 100 width even
  // at the floor, so they stay at 4.
  EXPECT_NEAR(size(tall), 40 / 1.15, 0.01);
  EXPECT_NEAR(size(wide), 4, 0.01) << "shrunk to fit the width, down to 4";
}

TEST_F(WidgetAppearanceTest, BordersBackgroundsAndTurns) {
  // An empty value draws no text, so only the border and background operators are checked.
  const TextFieldValue empty;
  struct Case {
    const char* entries;
    std::vector<std::string> wanted;
  } cases[] = {
      {"/MK << /BG [1 1 0] /BC [0 0 1] >>", {"1 1 0 rg", "0 0 1 RG", "re\nS"}},
      {"/MK << /BC [0] >> /BS << /S /D /D [3 2] >>", {"[3 2 ] 0 d"}},
      {"/MK << /BC [0] >> /BS << /S /B /W 2 >>", {"1 g", "0.5 g"}},
      {"/MK << /BC [0] /BG [0.8] >> /BS << /S /B >>", {"1 g", "0.4 g"}},
      {"/MK << /BC [0] >> /BS << /S /I >>", {"0.5 g", "0.75 g"}},
      {"/MK << /BC [0] >> /BS << /S /U /W 3 >>", {"3 w", "0 1.5 m", "100 1.5 l"}},
      {"/MK << /BC [0] >> /Border [0 0 0]", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    const std::string content = Text(empty, c.entries);
    for (const std::string& wanted : c.wanted) {
      EXPECT_NE(content.find(wanted), std::string::npos) << content;
    }
    // A Border of width 0 must leave no stroke at all.
    if (c.wanted.empty()) {
      EXPECT_EQ(content.find(" S\n"), std::string::npos) << content;
    }
  }
  WidgetAppearance out;
  // A turn of 90 swaps the box to 20 by 100, with matrix b 1 and c -1. A turn of -90 flips b to
  // -1.
  ASSERT_TRUE(BuildTextFieldAppearance(*document_, Widget("/MK << /R 90 >>"), style_, empty, &out));
  EXPECT_EQ(out.bbox.right, 20);
  EXPECT_EQ(out.bbox.top, 100);
  EXPECT_EQ(out.matrix.b, 1);
  EXPECT_EQ(out.matrix.c, -1);
  ASSERT_TRUE(
      BuildTextFieldAppearance(*document_, Widget("/MK << /R -90 >>"), style_, empty, &out));
  EXPECT_EQ(out.matrix.b, -1);
}

TEST_F(WidgetAppearanceTest, ListBoxesShowOptionsFromTheTopIndex) {
  ListBoxValue value;
  value.options = {u"zero", u"one", u"two", u"three", u"four"};
  value.selected = {false, false, true, false, false};
  // "two" is selected and top index 1 hides "zero". A 200-high box shows "one" through "four", and
  // only the selected option gets the filled highlight rectangle.
  value.top_index = 1;
  WidgetAppearance out;
  ASSERT_TRUE(
      BuildListBoxAppearance(*document_, Widget("/Rect [0 0 100 200]"), style_, value, &out));
  EXPECT_EQ(out.content.find("(zero)"), std::string::npos);
  EXPECT_NE(out.content.find("(one) Tj"), std::string::npos);
  EXPECT_NE(out.content.find("(four) Tj"), std::string::npos);
  EXPECT_EQ(Count(out.content, "re\nf"), 1u) << "one selection highlight";
  // A short box shows what fits; a top index past the end shows nothing.
  ASSERT_TRUE(BuildListBoxAppearance(*document_, Widget(), style_, value, &out));
  EXPECT_EQ(Count(out.content, " Tj"), 2u);
  value.top_index = 99;
  ASSERT_TRUE(BuildListBoxAppearance(*document_, Widget(), style_, value, &out));
  EXPECT_EQ(Count(out.content, " Tj"), 0u);
}

TEST_F(WidgetAppearanceTest, ButtonsShowTheirMarkOrCaption) {
  style_.default_appearance = "/ZaDb 0 Tf 1 0 0 rg";
  WidgetAppearance on, off;
  ASSERT_TRUE(
      BuildCheckAppearance(*document_, Widget("/MK << /CA (8) >>"), style_, false, true, &on));
  ASSERT_TRUE(
      BuildCheckAppearance(*document_, Widget("/MK << /CA (8) >>"), style_, false, false, &off));
  // The on state draws the MK CA character in the DA colour, and the off state draws no text. The
  // check's font sits at /F1 rather than /F0.
  EXPECT_NE(on.content.find("(8) Tj"), std::string::npos);
  EXPECT_NE(on.content.find("1 0 0 rg"), std::string::npos);
  EXPECT_EQ(off.content.find("Tj"), std::string::npos);
  EXPECT_EQ(on.resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").getName(),
            "/ZapfDingbats");
  // Without MK CA: the light check, or for radio buttons a round dot in a round frame.
  ASSERT_TRUE(BuildCheckAppearance(*document_, Widget(), style_, false, true, &on));
  EXPECT_NE(on.content.find("(3) Tj"), std::string::npos);
  // The first flag true asks for a radio button. Even with a CA of x, it draws no text and only
  // curves, at least eight " c" segments.
  ASSERT_TRUE(BuildCheckAppearance(*document_, Widget("/MK << /BC [0] /CA (x) >>"), style_, true,
                                   true, &on));
  EXPECT_EQ(on.content.find("Tj"), std::string::npos);
  EXPECT_GE(Count(on.content, " c\n"), 8u);

  style_.default_appearance = "/Helv 0 Tf";
  WidgetAppearance button;
  // The push button fills its 0.75 gray background and writes its caption. The automatic size is
  // capped at 12 in the 20-high box.
  ASSERT_TRUE(BuildPushButtonAppearance(*document_, Widget("/MK << /BG [0.75] /CA (OK) >>"), style_,
                                        &button));
  EXPECT_NE(button.content.find("0.75 g"), std::string::npos);
  EXPECT_NE(button.content.find("(OK) Tj"), std::string::npos);
  EXPECT_NE(button.content.find("/F0\n12 Tf"), std::string::npos) << "automatic, at most 12";
}

TEST_F(WidgetAppearanceTest, CharactersTheFontLacksComeFromFallbacks) {
  WidgetAppearance out;
  ASSERT_TRUE(
      BuildTextFieldAppearance(*document_, Widget(), style_, Value(u"ab \u0416\u03a9"), &out));
  QPDFObjectHandle fonts = out.resources.getKey("/Font");
  ASSERT_TRUE(fonts.getKey("/F2").isDictionary());
  QPDFObjectHandle differences = fonts.getKey("/F2").getKey("/Encoding").getKey("/Differences");
  ASSERT_EQ(differences.getArrayNItems(), 3);
  EXPECT_EQ(differences.getArrayItem(1).getName(), "/afii10024");
  EXPECT_NE(out.content.find("/F0\n12 Tf\n(ab ) Tj\n/F2\n12 Tf\n(\x01\x02) Tj"), std::string::npos)
      << out.content;
}

TEST_F(WidgetAppearanceTest, BadEntriesStillBuildOrRefuse) {
  WidgetAppearance out;
  // Empty, sizeless, garbled, unknown-font and negative-size DA strings each still build and still
  // show the text.
  for (const char* da : {"", "/Helv Tf", "garbage (( [ /", "/Missing 12 Tf", "/Helv -5 Tf 9 g"}) {
    SCOPED_TRACE(da);
    style_.default_appearance = da;
    EXPECT_TRUE(BuildTextFieldAppearance(*document_, Widget(), style_, Value(u"x"), &out));
    EXPECT_NE(out.content.find("(x) Tj"), std::string::npos);
  }
  for (const char* rect :
       {"/Rect [0 0 1]", "/Rect (x)", "/Rect [0 0 1000000000000000000000000000000000000000.0 1]"}) {
    SCOPED_TRACE(rect);
    EXPECT_FALSE(BuildTextFieldAppearance(
        *document_, QPDFObjectHandle::parse(std::string("<< ") + rect + " >>"), style_, Value(u"x"),
        &out));
    EXPECT_FALSE(BuildPushButtonAppearance(
        *document_, QPDFObjectHandle::parse(std::string("<< ") + rect + " >>"), style_, &out));
  }
  // A value of megabytes is cut to what a field can show.
  EXPECT_LT(Text(Value(std::u16string(4 << 20, u'a'))).size(), 100000u);
  TextFieldValue many = Value(std::u16string(1 << 20, u'\n'));
  many.multiline = true;
  // One million line breaks in a box tall enough for many lines still keep the content under
  // 1,000,000 bytes.
  EXPECT_LT(Text(many, "/Rect [0 0 100 1000000]").size(), 1000000u);
}

}  // namespace
}  // namespace engine::annot
