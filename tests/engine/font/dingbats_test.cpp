// ZapfDingbats glyph names: their unicode for text extraction and for picking glyphs by
// character, limited to fonts whose names are dingbat names.
#include <gtest/gtest.h>

#include "engine/font/simple_font.h"
#include "tests/engine/font/font_fixture.h"
#include "tests/engine/font/truetype_builder.h"

namespace engine::font {
namespace {

const SimpleFont& AsSimple(const std::shared_ptr<const Font>& font) {
  return dynamic_cast<const SimpleFont&>(*font);
}

// The substitute (URW D050000L) draws the built-in encoding's glyphs, and every code of the
// encoding has its character.
TEST(DingbatsTest, StandardZapfDingbatsDrawsAndHasUnicode) {
  FontFixture fixture;
  fixture.Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
  auto font = fixture.Load(10);
  const SimpleFont& simple = AsSimple(font);
  ASSERT_NE(simple.face(), nullptr);
  const struct {
    uint32_t code;
    const char* name;
    std::u32string text;
  } kCases[] = {
      {0x34, "a20", U"\u2714"},  // heavy check mark
      {0x21, "a1", U"\u2701"},  {0x48, "a35", U"\u2605"},  {0x6C, "a71", U"\u25CF"},
      {0x80, "a89", U"\u2768"},  // ornamental parentheses, not in Tcl's table
      {0x8D, "a96", U"\u2775"}, {0xAC, "a120", U"\u2460"}, {0xFE, "a191", U"\u27BE"},
      {0x20, "space", U" "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(simple.GlyphName(c.code), c.name) << c.code;
    EXPECT_EQ(font->Unicode(c.code), c.text) << c.code;
    unsigned gid = simple.GlyphIndex(c.code);
    ASSERT_NE(gid, 0u) << c.code;
    EXPECT_EQ(simple.face()->GlyphName(gid), c.name) << c.code;
    if (c.code != 0x20) EXPECT_NE(font->GlyphOutline(c.code), nullptr) << c.code;
  }
}

// Dingbat names in Differences count for ZapfDingbats and symbolic fonts only; elsewhere
// "a20" is just a name and the code stands for itself.
TEST(DingbatsTest, NamesApplyToDingbatAndSymbolicFonts) {
  const struct {
    const char* font;
    std::u32string text;
  } kCases[] = {
      {"/BaseFont /ZapfDingbats", U"\u2714"},
      {"/BaseFont /ABCDEF+ZapfDingbats", U"\u2714"},
      {"/BaseFont /Dings /FontDescriptor << /Flags 4 >>", U"\u2714"},
      {"/BaseFont /Helvetica", U"A"},
      {"/BaseFont /Plain /FontDescriptor << /Flags 32 >>", U"A"},
  };
  for (const auto& c : kCases) {
    FontFixture fixture;
    fixture.Object(10, std::string("<< /Type /Font /Subtype /Type1 ") + c.font +
                           " /Encoding << /Differences [65 /a20] >> >>");
    EXPECT_EQ(fixture.Load(10)->Unicode('A'), c.text) << c.font;
  }
}

// A non-embedded symbolic font whose Differences are mostly dingbat names draws them with the
// ZapfDingbats substitute, whatever its base font; other fonts keep their substitutes.
TEST(DingbatsTest, SymbolicFontsOfDingbatNamesUseZapfDingbats) {
  const struct {
    const char* font;
    const char* differences;
    bool dingbats;
  } kCases[] = {
      {"/BaseFont /Wingbats /FontDescriptor << /Flags 4 >>", "65 /a20 /a21 /a22", true},
      {"/BaseFont /Helvetica /FontDescriptor << /Flags 4 >>", "65 /a20 /a21 /B /a1", true},
      {"/BaseFont /Wingbats /FontDescriptor << /Flags 4 >>", "65 /a20 /B /C", false},
      {"/BaseFont /Wingbats /FontDescriptor << /Flags 32 >>", "65 /a20 /a21 /a22", false},
      {"/BaseFont /Wingbats", "65 /a20 /a21 /a22", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.differences);
    FontFixture fixture;
    fixture.Object(10, std::string("<< /Type /Font /Subtype /Type1 ") + c.font +
                           " /Encoding << /Differences [" + c.differences + "] >> >>");
    auto font = fixture.Load(10);
    const SimpleFont& simple = AsSimple(font);
    EXPECT_EQ(simple.standard() == StandardFont::kZapfDingbats, c.dingbats);
    ASSERT_NE(simple.face(), nullptr);
    const unsigned gid = simple.GlyphIndex('A');
    if (c.dingbats) {
      ASSERT_NE(gid, 0u);
      EXPECT_EQ(simple.face()->GlyphName(gid), "a20");
      EXPECT_NE(font->GlyphOutline('A'), nullptr);
    } else {
      EXPECT_TRUE(gid == 0 || simple.face()->GlyphName(gid) != "a20");
    }
  }
}

// A symbolic TrueType program without a symbol cmap finds the glyph of a dingbat name through
// its unicode cmap; a non-symbolic one does not read the name as a dingbat.
TEST(DingbatsTest, TrueTypeGlyphByDingbatCharacter) {
  std::string ttf = TrueTypeBuilder(5).Cmap({3, 1, {{0x2714, 3}, {0x41, 4}}}).Build();
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /TrueType /BaseFont /Dings /FontDescriptor 11 0 R "
              "/Encoding << /Differences [66 /a20] >> >>")
      .Object(11, "<< /Type /FontDescriptor /Flags 4 /FontFile2 12 0 R >>")
      .Stream(12, "", ttf)
      .Object(20,
              "<< /Type /Font /Subtype /TrueType /BaseFont /Plain /FontDescriptor 21 0 R "
              "/Encoding << /Differences [66 /a20] >> >>")
      .Object(21, "<< /Type /FontDescriptor /Flags 32 /FontFile2 12 0 R >>");
  auto symbolic = fixture.Load(10);
  EXPECT_EQ(AsSimple(symbolic).GlyphIndex('B'), 3u);
  EXPECT_EQ(symbolic->Unicode('B'), U"\u2714");
  auto plain = fixture.Load(20);
  EXPECT_NE(AsSimple(plain).GlyphIndex('B'), 3u);
  EXPECT_EQ(plain->Unicode('B'), U"B");
}

}  // namespace
}  // namespace engine::font
