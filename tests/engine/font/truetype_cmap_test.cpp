// Glyph selection in TrueType programs by the cmap subtables they carry, and the text of
// glyphs that only the program's Unicode cmap names.
#include <gtest/gtest.h>

#include "engine/font/simple_font.h"
#include "tests/engine/font/font_fixture.h"
#include "tests/engine/font/truetype_builder.h"

namespace engine::font {
namespace {

TEST(TrueTypeCmapTest, SymbolicAndNonSymbolicChoices) {
  const struct {
    const char* name;
    int flags;
    const char* encoding;  // /Encoding entry, or empty
    std::vector<CmapSubtable> cmaps;
    int code;
    unsigned glyph;
  } kCases[] = {
      {"symbolic (3,0) at 0xF000", 4, "", {{3, 0, {{0xF041, 3}}}}, 'A', 3},
      {"symbolic (3,0) at the code", 4, "", {{3, 0, {{0x41, 2}, {0xF041, 3}}}}, 'A', 2},
      {"symbolic (3,0) at 0xF100", 4, "", {{3, 0, {{0xF141, 5}}}}, 'A', 5},
      {"symbolic (1,0)", 4, "", {{1, 0, {{0x41, 4}}}}, 'A', 4},
      {"symbolic prefers (3,0) over (3,1)",
       4,
       "/WinAnsiEncoding",
       {{3, 1, {{0x41, 6}}}, {3, 0, {{0xF041, 3}}}},
       'A',
       3},
      {"non-symbolic (3,1) by name", 32, "/WinAnsiEncoding", {{3, 1, {{0xE4, 5}}}}, 0xE4, 5},
      {"non-symbolic (1,0) via Mac Roman", 32, "/WinAnsiEncoding", {{1, 0, {{0x8A, 6}}}}, 0xE4, 6},
      {"non-symbolic prefers (3,1)",
       32,
       "/WinAnsiEncoding",
       {{3, 1, {{0x20AC, 7}}}, {3, 0, {{0xF080, 3}}}},
       0x80,
       7},
      {"non-symbolic falls back to (3,0)", 32, "/WinAnsiEncoding", {{3, 0, {{0xF041, 3}}}}, 'A', 3},
      {"Differences through (3,1)",
       32,
       "<< /Differences [65 /uni00E9] >>",
       {{3, 1, {{0xE9, 4}}}},
       'A',
       4},
      {"no cmap: the code is the glyph", 4, "", {}, 5, 5},
      {"no cmap: out of range", 4, "", {}, 'A', 0},
  };
  for (const auto& c : kCases) {
    TrueTypeBuilder builder(8);
    for (const CmapSubtable& cmap : c.cmaps) builder.Cmap(cmap);
    FontFixture fixture;
    std::string encoding = *c.encoding ? std::string(" /Encoding ") + c.encoding : "";
    fixture
        .Object(10, "<< /Type /Font /Subtype /TrueType /BaseFont /Test /FontDescriptor 11 0 R" +
                        encoding + " >>")
        .Object(11, "<< /Type /FontDescriptor /Flags " + std::to_string(c.flags) +
                        " /FontFile2 12 0 R >>")
        .Stream(12, "", builder.Build());
    auto font = fixture.Load(10);
    const auto& simple = dynamic_cast<const SimpleFont&>(*font);
    ASSERT_TRUE(simple.embedded()) << c.name;
    EXPECT_EQ(simple.GlyphIndex(c.code), c.glyph) << c.name;
    if (c.glyph) EXPECT_FLOAT_EQ(font->Width(c.code), 100.0f * c.glyph) << c.name;
    // Unmapped codes draw the program's .notdef glyph.
    EXPECT_NE(font->GlyphOutline(c.code), nullptr) << c.name;
  }
}

// Adds as object `number` a Type0 font with `font_entries` (its /Encoding among them) whose
// CIDFontType2 descendant, with `cid_entries`, embeds the TrueType `program` (objects
// number + 1 to number + 3).
FontFixture& CompositeTrueType(FontFixture& fixture, int number, const std::string& font_entries,
                               const std::string& cid_entries, const std::string& program) {
  const std::string ref = " " + std::to_string(number + 1) + " 0 R";
  const std::string descriptor = " " + std::to_string(number + 2) + " 0 R";
  const std::string file = " " + std::to_string(number + 3) + " 0 R";
  return fixture
      .Object(number, "<< /Type /Font /Subtype /Type0 /BaseFont /T " + font_entries +
                          " /DescendantFonts [" + ref + "] >>")
      .Object(number + 1, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /T " + cid_entries +
                              " /FontDescriptor" + descriptor + " >>")
      .Object(number + 2, "<< /Type /FontDescriptor /Flags 4 /FontFile2" + file + " >>")
      .Stream(number + 3, "", program);
}

const char kIdentityOrdering[] =
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
const char kJapan1Ordering[] =
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";

TEST(TrueTypeCmapTest, CidZeroDrawsNothing) {
  FontFixture fixture;
  CompositeTrueType(fixture, 10, "/Encoding /Identity-H", "/CIDToGIDMap /Identity",
                    TrueTypeBuilder(4).Build());
  auto font = fixture.Load(10);
  EXPECT_NE(font->GlyphOutline(2), nullptr);
  EXPECT_EQ(font->GlyphOutline(0), nullptr);
  EXPECT_EQ(font->GlyphOutline(7), nullptr);  // beyond the glyphs: CID 0's glyph
}

// An embedded CID font whose CIDs are glyph indices, without ToUnicode entries for them: the
// program's Unicode cmap names each glyph's character, the lowest one outside the private
// use areas when several map to it. A glyph it does not name is U+FFFD.
TEST(TrueTypeCmapTest, IdentityGlyphsReadTheirTextFromTheUnicodeCmap) {
  FontFixture fixture;
  CompositeTrueType(
      fixture, 10, "/Encoding /Identity-H /ToUnicode 20 0 R", kIdentityOrdering,
      TrueTypeBuilder(6)
          .Cmap({3, 1, {{'A', 1}, {0x391, 1}, {0xE000, 2}, {0xC5, 2}, {'Z', 5}, {'x', 3}}})
          .Build())
      .Stream(20, "", "2 beginbfchar <0003> <0079> <0005> <0000> endbfchar");
  auto font = fixture.Load(10);
  const struct {
    uint32_t code;
    std::u32string text;
  } kCases[] = {
      {1, U"A"},
      {2, U"\u00C5"},
      {3, U"y"},  // ToUnicode first
      {4, U"\uFFFD"},
      {5, U"Z"},       // U+0000 in ToUnicode says nothing
      {9, U"\uFFFD"},  // beyond the glyphs
      {0, std::u32string(1, U'\0')},
  };
  for (const auto& c : kCases) EXPECT_EQ(font->Unicode(c.code), c.text) << c.code;
}

// A program that takes Identity-coded CIDs as glyph indices numbers its glyphs its own way:
// the collection the font names does not tell their text. Through a CIDToGIDMap the CIDs are
// the collection's.
TEST(TrueTypeCmapTest, GlyphIndicesDoNotFollowTheNamedCollection) {
  std::string map(2 * 844, '\0');
  map[2 * 843 + 1] = 1;  // CID 843, U+3042 in Japan1, draws glyph 1
  const std::string program = TrueTypeBuilder(4).Cmap({3, 1, {{'a', 1}}}).Build();
  FontFixture fixture;
  CompositeTrueType(fixture, 10, "/Encoding /Identity-H", kJapan1Ordering, program);
  CompositeTrueType(fixture, 20, "/Encoding /Identity-H",
                    std::string(kJapan1Ordering) + " /CIDToGIDMap 30 0 R", program)
      .Stream(30, "", map);
  auto own = fixture.Load(10);
  EXPECT_EQ(own->Unicode(1), U"a");
  EXPECT_EQ(own->Unicode(843), U"\uFFFD");
  EXPECT_EQ(fixture.Load(20)->Unicode(843), U"\u3042");
}

// A code that the encoding maps to CID 0 shows the .notdef glyph, which is not drawn: it has
// no text.
TEST(TrueTypeCmapTest, CodesOfCidZeroHaveNoText) {
  FontFixture fixture;
  CompositeTrueType(fixture, 10, "/Encoding 20 0 R", "/CIDToGIDMap /Identity",
                    TrueTypeBuilder(4).Cmap({3, 1, {{'a', 1}}}).Build())
      .Stream(20, "/Type /CMap",
              "1 begincodespacerange <00> <FF> endcodespacerange "
              "1 begincidrange <61> <63> 1 endcidrange");
  auto font = fixture.Load(10);
  EXPECT_EQ(font->Unicode('a'), U"a");
  EXPECT_EQ(font->Unicode('b'), U"\uFFFD");
  EXPECT_EQ(font->Unicode('z'), U"");
  EXPECT_EQ(font->GlyphOutline('z'), nullptr);
  EXPECT_EQ(font->Unicode(0), std::u32string(1, U'\0'));
}

}  // namespace
}  // namespace engine::font
