// Composite fonts: code splitting, W/DW and W2/DW2 metrics, CID to glyph, unicode chain.
#include <gtest/gtest.h>

#include "engine/font/cid_font.h"
#include "engine/font/system_fonts.h"
#include "tests/engine/font/font_fixture.h"

namespace engine::font {
namespace {

// A reference dynamic_cast throws std::bad_cast when the font is not a CidFont, which fails the
// test rather than reading a wrong object.
const CidFont& AsCid(const std::shared_ptr<const Font>& font) {
  return dynamic_cast<const CidFont&>(*font);
}

// /Identity-V makes the font vertical and reads two-byte codes. In /W, CID 1 and 2 take the array
// values and 10 to 20 share 300. The malformed "30 /bad 40" adds nothing, so 3, 21 and 30 fall
// back to /DW 900.
TEST(CidFontTest, IdentityMetrics) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-V "
              "/DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 900 "
              "/W [1 [100 200] 10 20 300 30 /bad 40] /DW2 [800 -900] "
              "/W2 [5 [-500 10 600] 7 8 -700 20 700] /FontDescriptor 12 0 R >>")
      .Object(12,
              "<< /Type /FontDescriptor /Flags 4 /FontBBox [0 -100 1000 900] "
              "/Ascent 880 /Descent -120 >>");
  auto font = fixture.Load(10);
  EXPECT_TRUE(font->IsVertical());
  size_t offset = 0;
  int length = 0;
  std::string bytes("\x00\x01\x00\x0B", 4);
  EXPECT_EQ(font->NextCode(bytes, &offset, &length), 1u);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(font->NextCode(bytes, &offset, &length), 11u);
  const struct {
    uint32_t cid;
    float width;
  } kWidths[] = {{1, 100},  {2, 200},  {3, 900},  {10, 300},
                 {15, 300}, {20, 300}, {21, 900}, {30, 900}};
  for (const auto& c : kWidths) EXPECT_EQ(font->Width(c.cid), c.width) << c.cid;
  float w1y, vx, vy;
  // In /W2, CID 5 takes its own triple, and CIDs 7 and 8 share -700, 20, 700. CID 1 has no entry,
  // so it uses /DW2 [800 -900]: w1y -900, vy 800, and vx is half its width of 100, giving 50.
  font->VerticalMetrics(5, &w1y, &vx, &vy);
  EXPECT_EQ(w1y, -500);
  EXPECT_EQ(vx, 10);
  EXPECT_EQ(vy, 600);
  font->VerticalMetrics(8, &w1y, &vx, &vy);
  EXPECT_EQ(w1y, -700);
  EXPECT_EQ(vy, 700);
  font->VerticalMetrics(1, &w1y, &vx, &vy);
  EXPECT_EQ(w1y, -900);
  EXPECT_EQ(vx, 50);
  EXPECT_EQ(vy, 800);
  EXPECT_EQ(font->Ascent(), 880);
  EXPECT_EQ(font->Descent(), -120);
  EXPECT_EQ(font->Unicode(0x41), U"\uFFFD");  // no map at all: a CID is no text
}

// The 90ms-RKSJ-H CMap reads 0x82 as a lead byte, so the code is 0x82A0. That maps to CID 843,
// whose Japan1 text is U+3042. Single-byte 'A' gives "A". With no /W or /DW the width is 1000.
TEST(CidFontTest, PredefinedCMapAndCollectionUnicode) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-H "
              "/DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /MS-Mincho /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 12 0 R >>")
      .Object(12, "<< /Type /FontDescriptor /Flags 4 >>");
  auto font = fixture.Load(10);
  const CidFont& cid = AsCid(font);
  EXPECT_FALSE(font->IsVertical());
  size_t offset = 0;
  int length = 0;
  EXPECT_EQ(font->NextCode("\x82\xA0", &offset, &length), 0x82A0u);
  EXPECT_EQ(cid.Cid(0x82A0), 843u);
  EXPECT_EQ(font->Unicode(0x82A0), U"\u3042");
  EXPECT_EQ(font->Unicode('A'), U"A");
  EXPECT_EQ(font->Width(0x82A0), 1000);
  // The CJK fallback face draws the CID through its unicode.
  ASSERT_NE(cid.face(), nullptr);
  EXPECT_FALSE(cid.embedded());
  EXPECT_NE(cid.GlyphIndex(0x82A0), 0u);
  EXPECT_NE(font->GlyphOutline(0x82A0), nullptr);
  EXPECT_EQ(cid.GlyphFace(0x82A0), cid.face());
  // Latin characters the CJK face lacks come from the standard substitute.
  EXPECT_NE(cid.GlyphIndex('A'), 0u);
  EXPECT_NE(cid.GlyphFace('A'), cid.face());
  EXPECT_NE(font->GlyphOutline('A'), nullptr);
}

// The embedded CMap's codespace covers only 00 to 7F. Bytes outside it fall to the /UseCMap
// Identity-H ranges, so 0x92 0x34 becomes a two-byte code with an identity CID. The cidrange maps
// 0x41 to 1 + (0x41 - 0x20) = 34. The ToUnicode range maps 0x41 to "a".
TEST(CidFontTest, EmbeddedCMapWithUseCMapAndToUnicode) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding 13 0 R "
              "/ToUnicode 14 0 R /DescendantFonts [11 0 R] >>")
      .Object(11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X >>")
      .Stream(13, "/Type /CMap /UseCMap /Identity-H",
              "1 begincodespacerange <00> <7F> endcodespacerange "
              "1 begincidrange <20> <7E> 1 endcidrange")
      .Stream(14, "", "1 beginbfrange <0041> <0043> <0061> endbfrange");
  auto font = fixture.Load(10);
  const CidFont& cid = AsCid(font);
  std::string bytes("A\x92\x34", 3);
  size_t offset = 0;
  int length = 0;
  EXPECT_EQ(font->NextCode(bytes, &offset, &length), 0x41u);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(font->NextCode(bytes, &offset, &length), 0x9234u);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(cid.Cid(0x41), 34u);
  EXPECT_EQ(cid.Cid(0x9234), 0x9234u);
  EXPECT_EQ(font->Unicode(0x41), U"a");
}

TEST(CidFontTest, EmbeddedTrueTypeWithCidToGidMap) {
  std::string ttf = ReadFile(kDroidFallback);
  ASSERT_FALSE(ttf.empty());
  // The eight bytes hold four big-endian 16-bit glyph ids for CIDs 0 to 3. Byte 7 is the low byte
  // of the entry for CID 3.
  std::string map(8, '\0');
  map[2 * 3 + 1] = 36;  // CID 3 -> GID 36
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Droid /Encoding /Identity-H "
              "/DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Droid /CIDToGIDMap 13 0 R "
              "/FontDescriptor 12 0 R >>")
      .Object(12, "<< /Type /FontDescriptor /Flags 32 /FontFile2 14 0 R >>")
      .Stream(13, "", map)
      .Stream(14, "", ttf)
      .Object(20,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Droid /Encoding /Identity-H "
              "/DescendantFonts [21 0 R] >>")
      .Object(21,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Droid /CIDToGIDMap /Identity "
              "/FontDescriptor 12 0 R >>");
  const CidFont& mapped = AsCid(fixture.Load(10));
  ASSERT_TRUE(mapped.embedded());
  EXPECT_EQ(mapped.GlyphIndex(3), 36u);
  // CID 2's entry is zero, and CID 100 lies past the four entries; both give glyph 0.
  EXPECT_EQ(mapped.GlyphIndex(2), 0u);
  EXPECT_EQ(mapped.GlyphIndex(100), 0u);  // beyond the map
  // The same program with an /Identity map passes CIDs through, but only below the font's glyph
  // count.
  const CidFont& identity = AsCid(fixture.Load(20));
  EXPECT_EQ(identity.GlyphIndex(36), 36u);
  EXPECT_EQ(identity.GlyphIndex(0xFFFF), 0u);  // beyond the glyph count
  EXPECT_NE(fixture.Load(20)->GlyphOutline(36), nullptr);
}

// Producers give OpenType programs a CIDToGIDMap too; a name-keyed CFF inside takes it.
TEST(CidFontTest, OpenTypeWithCidToGidMap) {
  std::string otf = ReadFile(std::string(kUrwOpenType) + "NimbusRoman-Regular.otf");
  ASSERT_FALSE(otf.empty());
  std::string map(8, '\0');
  map[2 * 3 + 1] = 36;
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /N /Encoding /Identity-H "
              "/DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /N /CIDToGIDMap 13 0 R "
              "/FontDescriptor 12 0 R >>")
      .Object(12, "<< /Type /FontDescriptor /Flags 32 /FontFile3 14 0 R >>")
      .Stream(13, "", map)
      .Stream(14, "/Subtype /OpenType", otf);
  const CidFont& font = AsCid(fixture.Load(10));
  ASSERT_TRUE(font.embedded());
  EXPECT_EQ(font.GlyphIndex(3), 36u);
  // CID 36 lies past the four-entry map and gives 0, so the map, not the CID itself, chose glyph
  // 36 for CID 3.
  EXPECT_EQ(font.GlyphIndex(36), 0u);
}

TEST(CidFontTest, BrokenDictionaries) {
  FontFixture fixture;
  // Font 10 names an unknown CMap and has a non-array /DescendantFonts. Font 11 inlines a
  // descendant with malformed /W, /W2 and /DW2 and a number as /CIDToGIDMap, plus a CMap with a
  // 7-byte codespace bound. Font 13's /W range ends at 4294967295.
  fixture.Object(10, "<< /Subtype /Type0 /Encoding /No-Such-CMap /DescendantFonts 5 >>")
      .Object(11,
              "<< /Subtype /Type0 /Encoding 12 0 R /DescendantFonts [<< /W [1 2 3 [4] 5 "
              "(x) 7] /W2 [1 [2] 3 4 5] /DW2 [1] /CIDToGIDMap 5 >>] >>")
      .Stream(12, "", "begincodespacerange <00000000000000> <FF> endcodespacerange")
      .Object(13,
              "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /W [0 "
              "4294967295 500] >>] >>");
  // Each broken font must load and answer every query without failing.
  for (int n : {10, 11, 13}) {
    auto font = fixture.Load(n);
    ASSERT_NE(font, nullptr);
    size_t offset = 0;
    int length = 0;
    font->NextCode("\x01\x02\x03", &offset, &length);
    // NextCode must advance even on broken CMaps, so loops over a string always end.
    EXPECT_GT(offset, 0u);
    font->Width(1);
    font->GlyphOutline(1);
    font->Unicode(1);
    float a, b, c;
    font->VerticalMetrics(1, &a, &b, &c);
  }
  // The range 0 to 4294967295 covers CID 123456, so it gets 500.
  EXPECT_EQ(fixture.Load(13)->Width(123456), 500);
}

// A non-embedded CJK font with an Identity ordering draws through its ToUnicode from the CJK
// fallback; a Latin one from the standard substitutes.
TEST(CidFontTest, IdentitySubstitutesThroughToUnicode) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /Identity-H "
              "/ToUnicode 12 0 R /DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /W [5 [500]] >>")
      .Stream(12, "", "2 beginbfchar <0005> <4E2D> <0006> <0041> endbfchar")
      .Object(20,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Arial-BoldMT /Encoding /Identity-H "
              "/ToUnicode 12 0 R /DescendantFonts [21 0 R] >>")
      .Object(21, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial-BoldMT /DW 500 >>");
  auto cjk = fixture.Load(10);
  const CidFont& cid = AsCid(cjk);
  EXPECT_FALSE(cid.embedded());
  EXPECT_NE(cid.GlyphIndex(5), 0u);
  // /W gives 500 and the face advance is 1000, so the glyph is squeezed by 0.5, which keeps the
  // outline's right edge near 500.
  EXPECT_NEAR(cid.GlyphStretch(5), 0.5, 0.01);  // W says 500, the face 1000
  const geom::Path* outline = cjk->GlyphOutline(5);
  ASSERT_NE(outline, nullptr);
  EXPECT_LE(outline->Bounds().right, 520);
  EXPECT_EQ(cjk->Unicode(5), U"\u4E2D");

  // Arial-BoldMT is not a CJK name, so CID 6 is drawn from the Latin substitute through its
  // ToUnicode "A".
  auto latin = fixture.Load(20);
  EXPECT_NE(AsCid(latin).GlyphIndex(6), 0u);
  EXPECT_NE(latin->GlyphOutline(6), nullptr);
  EXPECT_EQ(latin->Unicode(6), U"A");
}

// The glyph the substitute of `font` has for a character, 0 when none.
unsigned SubstituteGlyph(const CidFont& font, char32_t c) {
  // Without a face or a Unicode charmap there is no glyph to compare, so the result is 0.
  if (!font.face() || !font.face()->SelectEncoding(FT_ENCODING_UNICODE)) return 0;
  return font.face()->CharIndex(c);
}

// A non-embedded Windows core TrueType font with Identity CIDs and no ToUnicode: its CIDs are
// glyph indices in the standard Macintosh order (36 is "A", 68 "a", 3 "space"). Impact keeps
// that order too.
TEST(CidFontTest, WindowsCoreFontsByStandardGlyphOrder) {
  const struct {
    const char* name;
    const char* base_font;
    const char* descendant;
    // A subset prefix and an explicit /Identity map still count as standard order. Verdana,
    // Helvetica and a CFF-based descendant do not.
    bool standard_order;
  } kCases[] = {
      {"Arial,Bold", "/Arial,Bold", "/Subtype /CIDFontType2", true},
      {"TimesNewRoman", "/TimesNewRomanPS-ItalicMT", "/Subtype /CIDFontType2", true},
      {"CourierNew", "/ABCDEF+CourierNew", "/Subtype /CIDFontType2 /CIDToGIDMap /Identity", true},
      {"Impact", "/Impact", "/Subtype /CIDFontType2", true},
      {"other family", "/Verdana", "/Subtype /CIDFontType2", false},
      {"Helvetica", "/Helvetica", "/Subtype /CIDFontType2", false},
      {"CFF CIDs", "/Arial", "/Subtype /CIDFontType0", false},
  };
  for (const auto& c : kCases) {
    FontFixture fixture;
    fixture
        .Object(10, std::string("<< /Type /Font /Subtype /Type0 /BaseFont ") + c.base_font +
                        " /Encoding /Identity-H /DescendantFonts [11 0 R] >>")
        .Object(11, std::string("<< /Type /Font ") + c.descendant + " /BaseFont " + c.base_font +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                        "/Supplement 0 >> /FontDescriptor 12 0 R >>")
        .Object(12, "<< /Type /FontDescriptor /Flags 32 >>");
    auto font = fixture.Load(10);
    const CidFont& cid = AsCid(font);
    ASSERT_FALSE(cid.embedded()) << c.name;
    if (c.standard_order) {
      const struct {
        uint32_t cid;
        std::u32string text;
      } kGlyphs[] = {{36, U"A"}, {68, U"a"}, {17, U"."}, {112, U"\u00E9"}, {226, U"\u0141"}};
      for (const auto& g : kGlyphs) {
        EXPECT_EQ(font->Unicode(g.cid), g.text) << c.name << " " << g.cid;
        EXPECT_EQ(cid.GlyphIndex(g.cid), SubstituteGlyph(cid, g.text[0])) << c.name;
        EXPECT_NE(cid.GlyphIndex(g.cid), 0u) << c.name << " " << g.cid;
        EXPECT_NE(font->GlyphOutline(g.cid), nullptr) << c.name << " " << g.cid;
      }
      // Glyphs beyond the standard names are unknown: U+FFFD, and drawn as the substitute's
      // glyph of that index, as other viewers draw them. Code 0 stays a character without
      // text.
      for (uint32_t unknown : {0u, 1u, 258u, 1000u}) {
        const FontFace* face = cid.GlyphFace(unknown);
        ASSERT_NE(face, nullptr);
        // An unknown CID is used as a glyph index only when it is below the face's glyph count;
        // otherwise it gives 0.
        EXPECT_EQ(cid.GlyphIndex(unknown), unknown < face->GlyphCount() ? unknown : 0u)
            << c.name << " " << unknown;
        EXPECT_EQ(font->Unicode(unknown), unknown ? U"\uFFFD" : std::u32string(1, U'\0'))
            << c.name << " " << unknown;
      }
    } else {
      EXPECT_EQ(font->Unicode(36), U"\uFFFD") << c.name;  // no source of text
      // Nothing tells the glyph either: the CID indexes the substitute's glyphs.
      EXPECT_EQ(cid.GlyphIndex(36), 36u) << c.name;
    }
  }
}

// With a ToUnicode map (or an embedded program) the standard order is not assumed: the
// substitute's glyph comes from the ToUnicode character.
TEST(CidFontTest, ToUnicodeOverridesStandardGlyphOrder) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H "
              "/ToUnicode 12 0 R /DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>")
      .Stream(12, "", "1 beginbfchar <0024> <005A> endbfchar");
  // The ToUnicode maps only CID 0x24 (36), to "Z", so 36 draws the substitute's Z. CID 68 gets no
  // text and glyph 0, with no fallback to the standard order.
  auto font = fixture.Load(10);
  const CidFont& cid = AsCid(font);
  EXPECT_EQ(font->Unicode(36), U"Z");
  EXPECT_EQ(cid.GlyphIndex(36), SubstituteGlyph(cid, 'Z'));
  EXPECT_NE(cid.GlyphIndex(36), 0u);
  EXPECT_EQ(font->Unicode(68), U"\uFFFD");  // unmapped: no text is known
  EXPECT_EQ(cid.GlyphIndex(68), 0u);
}

// Impact has no lookalike installed: it stands in as the bold sans, whatever its weight says;
// its CIDs keep the standard order (26 is "seven").
TEST(CidFontTest, ImpactSubstitutesABoldSans) {
  SubstituteRequest bold_sans;
  bold_sans.base_font = "Helvetica-Bold";
  // The substitute for Helvetica-Bold is the reference. Each Impact name with non-bold flags and
  // weight 400 must still get this same face.
  const std::string expected = FindSubstitute(bold_sans).path;
  ASSERT_FALSE(expected.empty());
  for (const char* name : {"Impact", "ABCDEF+Impact", "Impact-Regular"}) {
    SubstituteRequest request;
    request.base_font = name;
    request.flags = 4;
    request.weight = 400;
    EXPECT_EQ(FindSubstitute(request).path, expected) << name;
  }
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type0 /BaseFont /Impact /Encoding /Identity-H "
              "/DescendantFonts [11 0 R] >>")
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Impact /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor << "
              "/Type /FontDescriptor /FontName /Impact /Flags 4 /FontWeight 400 >> >>");
  auto font = fixture.Load(10);
  const CidFont& cid = AsCid(font);
  // In the standard order CID 26 is "seven", so it reads as "7" and draws the substitute's glyph
  // for '7'.
  EXPECT_EQ(font->Unicode(26), U"7");
  EXPECT_NE(cid.GlyphIndex(26), 0u);
  EXPECT_EQ(cid.GlyphIndex(26), SubstituteGlyph(cid, '7'));
}

// A GB1 ordering sends even a Latin font name to the CJK fallback, and an Identity ordering does
// not. A Korea1 ordering with a CJK name goes to the fallback too.
TEST(CidFontTest, CjkCollectionsOverrideLatinNames) {
  SubstituteRequest request;
  request.base_font = "Arial-BoldMT";
  request.ordering = "GB1";
  SubstituteFace face = FindSubstitute(request);
  EXPECT_EQ(face.path, kDroidFallback);
  request.ordering = "Identity";
  EXPECT_NE(FindSubstitute(request).path, kDroidFallback);
  request.ordering = "Korea1";
  request.base_font = "Batang";
  EXPECT_EQ(FindSubstitute(request).path, kDroidFallback);
}

}  // namespace
}  // namespace engine::font
