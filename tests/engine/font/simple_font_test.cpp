// Simple fonts: standard-14 metrics and substitutes, Widths, encodings, glyph selection in
// embedded programs of each kind, ToUnicode and the unicode fallbacks.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <cstdio>

#include "engine/font/simple_font.h"
#include "tests/engine/font/font_fixture.h"
#include "tests/support/zlib_data.h"

namespace engine::font {
namespace {

using testing_support::Deflate;
using testing_support::ZeroBomb;

// The reference dynamic_cast throws std::bad_cast when the loaded font is not a SimpleFont, so a
// wrong font kind fails the test instead of being misread.
const SimpleFont& AsSimple(const std::shared_ptr<const Font>& font) {
  return dynamic_cast<const SimpleFont&>(*font);
}

// Fonts with no Widths and no embedded program take widths from standard-14 metrics; aliases with
// comma or MT style suffixes and subset-prefixed names land on the same metrics, e.g. Arial,Bold
// gives 722 for A like Helvetica-Bold.
TEST(SimpleFontTest, StandardFontWidthsFromSubstitutes) {
  const struct {
    const char* base_font;
    int code;
    float width;
  } kCases[] = {
      {"Helvetica", 'A', 667},
      {"Helvetica", ' ', 278},
      {"Helvetica-Bold", 'A', 722},
      {"Arial,Bold", 'A', 722},
      {"Arial-BoldMT", 'A', 722},
      {"ArialMT", 'A', 667},
      {"Times-Roman", 'A', 722},
      {"TimesNewRoman", 'A', 722},
      {"TimesNewRomanPS-BoldItalicMT", 'A', 667},
      {"Courier", 'A', 600},
      {"CourierNew,Italic", 'W', 600},
      {"ABCDEF+Helvetica", 'A', 667},
      {"Symbol", 'a', 631},
      {"ZapfDingbats", '!', 974},
  };
  for (const auto& c : kCases) {
    // A fresh fixture per case keeps object 10 from carrying over between cases.
    FontFixture fixture;
    fixture.Object(10,
                   std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.base_font + " >>");
    auto font = fixture.Load(10);
    // The 0.5 tolerance allows for widths scaled from the substitute's own units.
    EXPECT_NEAR(font->Width(c.code), c.width, 0.5) << c.base_font;
    EXPECT_FALSE(AsSimple(font).embedded());
    EXPECT_NE(AsSimple(font).standard(), StandardFont::kNone) << c.base_font;
  }
}

// Style suffixes in comma, hyphen and PS/MT forms map to standard faces, but distinct designs such
// as narrow or black variants give kNone; StripSubsetPrefix strips only when the six letters
// before the plus are all upper case.
TEST(SimpleFontTest, StandardFontNames) {
  EXPECT_EQ(StandardFontFromName("Helvetica-BoldOblique"), StandardFont::kHelveticaBoldOblique);
  EXPECT_EQ(StandardFontFromName("Arial,BoldItalic"), StandardFont::kHelveticaBoldOblique);
  EXPECT_EQ(StandardFontFromName("Times-Italic"), StandardFont::kTimesItalic);
  EXPECT_EQ(StandardFontFromName("CourierNewPS-BoldMT"), StandardFont::kCourierBold);
  EXPECT_EQ(StandardFontFromName("ArialNarrow"), StandardFont::kNone);
  EXPECT_EQ(StandardFontFromName("Arial-Black"), StandardFont::kNone);
  EXPECT_EQ(StandardFontFromName("SymbolMT"), StandardFont::kSymbol);
  EXPECT_EQ(StandardFontFromName("Garamond"), StandardFont::kNone);
  EXPECT_EQ(StripSubsetPrefix("ABCDEF+Foo"), "Foo");
  EXPECT_EQ(StripSubsetPrefix("ABcDEF+Foo"), "ABcDEF+Foo");
}

// Widths starts at FirstChar 65, so A, B and C take entries 0 to 2; the non-numeric /bad and codes
// outside the array fall back to the descriptor's MissingWidth of 250.
TEST(SimpleFontTest, WidthsFirstCharMissingWidth) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Garamond /FirstChar 65 "
              "/Widths [500 /bad 700] /FontDescriptor 11 0 R >>")
      .Object(11,
              "<< /Type /FontDescriptor /Flags 34 /MissingWidth 250 /Ascent 700 "
              "/Descent -200 /FontBBox [-10 -210 1000 900] >>");
  auto font = fixture.Load(10);
  EXPECT_EQ(font->Width('A'), 500);
  EXPECT_EQ(font->Width('B'), 250);  // not a number: MissingWidth
  EXPECT_EQ(font->Width('C'), 700);
  EXPECT_EQ(font->Width('D'), 250);
  EXPECT_EQ(font->Width('@'), 250);
  // 300 is beyond the one-byte code range, so it gets 0 rather than MissingWidth.
  EXPECT_EQ(font->Width(300), 0);
  EXPECT_EQ(font->Ascent(), 700);
  EXPECT_EQ(font->Descent(), -200);
  EXPECT_EQ(font->BBox().left, -10);
  EXPECT_EQ(font->BBox().top, 900);
  size_t offset = 0;
  int length = 0;
  // The literal is split so the hex escape stops at FF; one byte is read per code, so the call
  // returns 0xFF with length 1 and moves offset from 0 to 1.
  EXPECT_EQ(font->NextCode("\xFF"
                           "A",
                           &offset, &length),
            0xFFu);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(offset, 1u);
}

// Outside FirstChar..LastChar a MissingWidth wins (750 for H in font 10); without one the standard
// font falls back to its own metrics (722 for H in font 12).
TEST(SimpleFontTest, StandardFontsBeyondWidths) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /TrueType /BaseFont /Arial-ItalicMT /FirstChar 32 "
              "/LastChar 32 /Widths [278] /FontDescriptor 11 0 R >>")
      .Object(11, "<< /Type /FontDescriptor /Flags 4 /MissingWidth 750 >>")
      .Object(12,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 "
              "/LastChar 32 /Widths [300] >>");
  EXPECT_EQ(fixture.Load(10)->Width('H'), 750);
  EXPECT_EQ(fixture.Load(10)->Width(' '), 278);
  EXPECT_NEAR(fixture.Load(12)->Width('H'), 722, 0.5);  // no MissingWidth: its own metrics
  EXPECT_EQ(fixture.Load(12)->Width(' '), 300);
}

// A PDF width different from the substitute's advance stretches the glyph by their ratio: A's 1334
// against Helvetica's 667 gives 2.0, while B's 667 matches and stays 1.0.
TEST(SimpleFontTest, SubstituteGlyphsStretchToPdfWidths) {
  FontFixture fixture;
  fixture.Object(10,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 "
                 "/LastChar 66 /Widths [1334 667] >>");
  auto font = fixture.Load(10);
  const auto& simple = AsSimple(font);
  EXPECT_NEAR(simple.GlyphStretch('A'), 2.0, 0.01);
  EXPECT_EQ(simple.GlyphStretch('B'), 1.0f);
  const geom::Path* a = font->GlyphOutline('A');
  ASSERT_NE(a, nullptr);
  geom::Rect box = a->Bounds();
  EXPECT_GT(box.Width(), 1200);           // Helvetica's A is about 650 wide
  // Equal pointers show the outline is kept by the font and not rebuilt on the second call.
  EXPECT_EQ(font->GlyphOutline('A'), a);  // cached
  // A space and code 0x01 both give nullptr rather than an empty path.
  EXPECT_EQ(font->GlyphOutline(' '), nullptr);
  EXPECT_EQ(font->GlyphOutline(0x01), nullptr);
}

// Differences override WinAnsi code by code: 65 becomes B, the following code 66 uni263A, and 200
// f_i; unlisted codes keep their WinAnsi names, so 0x80 still reads as the euro sign and C stays
// C.
TEST(SimpleFontTest, EncodingsAndUnicode) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding "
              "<< /BaseEncoding /WinAnsiEncoding /Differences [65 /B /uni263A 200 /f_i] >> >>")
      .Object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /ToUnicode 12 0 R >>")
      .Stream(12, "", "1 beginbfchar <41> <0058> endbfchar")
      .Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>")
      .Object(14,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
              "/MacRomanEncoding >>");
  auto font = fixture.Load(10);
  EXPECT_EQ(AsSimple(font).GlyphName('A'), "B");
  EXPECT_EQ(font->Unicode('A'), U"B");
  EXPECT_EQ(font->Unicode('B'), U"\u263A");
  EXPECT_EQ(font->Unicode(200), U"fi");
  EXPECT_EQ(font->Unicode(0x80), U"\u20AC");
  EXPECT_EQ(font->Unicode('C'), U"C");
  // Width follows the glyph name, not the code: code A draws Times' B, hence 667.
  EXPECT_NEAR(font->Width('A'), 667, 0.5);          // Times B
  // ToUnicode overrides only the codes it lists; B, not in the map, still goes through the
  // encoding.
  EXPECT_EQ(fixture.Load(11)->Unicode('A'), U"X");  // ToUnicode first
  EXPECT_EQ(fixture.Load(11)->Unicode('B'), U"B");
  auto symbol = fixture.Load(13);
  // Symbol without an Encoding entry uses the Symbol base encoding, so 'a' maps to alpha and has
  // an outline.
  EXPECT_EQ(AsSimple(symbol).base_encoding(), BaseEncoding::kSymbol);
  EXPECT_EQ(symbol->Unicode('a'), U"\u03B1");
  EXPECT_NE(symbol->GlyphOutline('a'), nullptr);
  EXPECT_EQ(fixture.Load(14)->Unicode(0x8A), U"\u00E4");
}

// A bare CFF program from an installed OpenType font.
std::string CffTable(const std::string& path) {
  // Each test call creates and frees its own library, so nothing is shared between calls.
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  std::string out;
  // A missing or unreadable file leaves the result empty, which the caller's ASSERT_FALSE catches.
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    FT_ULong length = 0;
    // With a null buffer FreeType only reports the table length; the second call fills the resized
    // string.
    if (FT_Load_Sfnt_Table(face, TTAG_CFF, 0, nullptr, &length) == 0) {
      out.resize(length);
      FT_Load_Sfnt_Table(face, TTAG_CFF, 0, reinterpret_cast<FT_Byte*>(out.data()), &length);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return out;
}

// A Type 1 program in PFB segments: clear text, binary eexec part, end marker.
std::string Pfb(const std::string& type1) {
  // The split lands six bytes after the start of "eexec", past the keyword and one following
  // character, so the binary segment begins with the encrypted data.
  size_t split = type1.find("eexec") + 6;
  std::string out;
  // Each segment is a 0x80 marker, a type byte and a four-byte little-endian length before the
  // data; a 300-byte segment writes 2C 01 00 00.
  auto segment = [&out](int type, const std::string& data) {
    out.push_back('\x80');
    out.push_back(static_cast<char>(type));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((data.size() >> (8 * i)) & 0xFF));
    out += data;
  };
  segment(1, type1.substr(0, split));
  segment(2, type1.substr(split));
  // The end marker, type 3, carries no length.
  out += "\x80\x03";
  return out;
}

// Every program kind is embedded with Differences mapping A to Z, so code A must reach the
// program's Z glyph, and B, not in Differences, must still draw through the program.
TEST(SimpleFontTest, EmbeddedProgramsOfEachKind) {
  std::string type1 = ReadFile(std::string(kUrwType1) + "NimbusSans-Regular.t1");
  std::string otf = ReadFile(std::string(kUrwOpenType) + "NimbusRoman-Regular.otf");
  std::string cff = CffTable(std::string(kUrwOpenType) + "NimbusMonoPS-Regular.otf");
  ASSERT_FALSE(type1.empty());
  ASSERT_FALSE(otf.empty());
  ASSERT_FALSE(cff.empty());
  const struct {
    const char* name;
    const char* file_key;
    std::string program;
    const char* subtype;
  } kCases[] = {
      {"Type1", "/FontFile", type1, "/Type1"},
      {"Type1 PFB", "/FontFile", Pfb(type1), "/Type1"},
      {"Type1 after junk", "/FontFile", "\r\n\x01junk" + type1, "/Type1"},
      {"OpenType", "/FontFile3", otf, "/Type1 "},
      {"Type1C", "/FontFile3", cff, "/Type1"},
  };
  for (const auto& c : kCases) {
    FontFixture fixture;
    // FontFile3 streams carry a Subtype naming the program kind; FontFile streams carry Length1..3
    // entries instead.
    std::string stream_dict =
        std::string(c.file_key) == "/FontFile3"
            ? (c.name == std::string("Type1C") ? "/Subtype /Type1C" : "/Subtype /OpenType")
            : "/Length1 1 /Length2 2 /Length3 0";
    fixture
        .Object(10, std::string("<< /Type /Font /Subtype ") + c.subtype +
                        " /BaseFont /Embedded /FontDescriptor 11 0 R "
                        "/Encoding << /Differences [65 /Z] >> >>")
        .Object(11, std::string("<< /Type /FontDescriptor /Flags 32 ") + c.file_key + " 12 0 R >>")
        .Stream(12, stream_dict, c.program);
    auto font = fixture.Load(10);
    const auto& simple = AsSimple(font);
    EXPECT_TRUE(simple.embedded()) << c.name;
    ASSERT_NE(simple.face(), nullptr);
    EXPECT_NE(simple.GlyphIndex('A'), 0u) << c.name;
    EXPECT_EQ(simple.face()->GlyphName(simple.GlyphIndex('A')), "Z") << c.name;
    EXPECT_NE(font->GlyphOutline('B'), nullptr) << c.name;
    // Without Widths the advance comes from the program itself.
    EXPECT_GT(font->Width('B'), 500) << c.name;  // no Widths: the program's advance
    EXPECT_EQ(font->Unicode('A'), U"Z") << c.name;
  }
}

// DroidSansFallbackFull has (3,1) and (3,10) cmaps and CJK glyphs only.
TEST(SimpleFontTest, TrueTypeGlyphsByNameThroughUnicodeCmap) {
  std::string ttf = ReadFile(kDroidFallback);
  ASSERT_FALSE(ttf.empty());
  FontFixture fixture;
  const char kEncoding[] =
      "/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /uni4E2D "
      "/afii57636 /g42] >>";
  fixture
      .Object(10, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /Droid "
                              "/FontDescriptor 12 0 R ") +
                      kEncoding + " >>")
      .Object(11, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /Droid "
                              "/FontDescriptor 13 0 R ") +
                      kEncoding + " >>")
      .Object(12, "<< /Type /FontDescriptor /Flags 32 /FontFile2 14 0 R >>")
      .Object(13, "<< /Type /FontDescriptor /Flags 4 /FontFile2 14 0 R >>")
      .Stream(14, "", ttf);
  // Flags 32 and 4 are the nonsymbolic and symbolic descriptor bits; both fonts must look glyph
  // names up through the Unicode cmap the same way.
  for (int n : {10, 11}) {
    auto font = fixture.Load(n);
    const auto& simple = AsSimple(font);
    ASSERT_TRUE(simple.embedded());
    // The cmap is selected here to find the expected glyph index independently of the font's own
    // lookup.
    ASSERT_TRUE(simple.face()->SelectCmap(3, 1));
    unsigned zhong = simple.face()->CharIndex(0x4E2D);
    ASSERT_NE(zhong, 0u);
    EXPECT_EQ(simple.GlyphIndex('A'), zhong) << n;
    EXPECT_EQ(simple.GlyphIndex('C'), 42u) << n;  // gXX names the glyph index
    EXPECT_EQ(simple.GlyphIndex('Z'), 0u) << n;   // no Latin glyphs
    EXPECT_NE(font->GlyphOutline('A'), nullptr);
    EXPECT_EQ(font->Unicode('A'), U"\u4E2D");
    // afii57636 resolves through the glyph list, so Unicode works even though the font has no such
    // glyph.
    EXPECT_EQ(font->Unicode('B'), U"\u20AA");
  }
}

// None of these streams loads as a program, so the font reports not embedded yet still has a
// substitute face that draws A.
TEST(SimpleFontTest, BrokenProgramsFallBackToSubstitutes) {
  const char* kPrograms[] = {"", "garbage", "%!PS-AdobeFont-1.0: Broken\n/FontName /X def eexec",
                             "\x00\x01\x00\x00\x00\x10garbage-truetype-header-bytes-here",
                             "OTTO\x00\x01\x00\x00"};
  for (const char* program : kPrograms) {
    FontFixture fixture;
    fixture
        .Object(10, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FontDescriptor 11 0 R >>")
        .Object(11, "<< /Type /FontDescriptor /Flags 32 /FontFile2 12 0 R >>")
        .Stream(12, "", program);
    auto font = fixture.Load(10);
    EXPECT_FALSE(AsSimple(font).embedded());
    EXPECT_NE(AsSimple(font).face(), nullptr);
    EXPECT_NE(font->GlyphOutline('A'), nullptr);
  }
}

// Object 10 is not a dictionary and object 11 has entries of the wrong types; loading must still
// return a font with usable widths.
TEST(SimpleFontTest, NonDictionariesAndBrokenEntries) {
  FontFixture fixture;
  fixture.Object(10, "42")
      .Object(11,
              "<< /Subtype /Type1 /FirstChar -5 /Widths 3 /Encoding << /Differences "
              "[/a 999 /b -1 /c (x)] >> /FontDescriptor [1 2] /ToUnicode 5 >>")
      .Object(12, "<< /Subtype /Type1 /FirstChar 250 /Widths [1 2 3 4 5 6 7 8 9 10] >>");
  EXPECT_NE(fixture.Load(10), nullptr);
  auto font = fixture.Load(11);
  EXPECT_NE(font, nullptr);
  EXPECT_GT(font->Width('A'), 0);
  auto tail = fixture.Load(12);
  // FirstChar 250 with ten widths reaches code 255 at entry 5, whose value is 6; later entries
  // have no code.
  EXPECT_EQ(tail->Width(255), 6);
  // Even a null object handle yields a font.
  EXPECT_EQ(fixture.cache().Load(QPDFObjectHandle()) != nullptr, true);
  // Loading the same object again returns the same shared font.
  EXPECT_EQ(fixture.Load(11), font);  // cached by object
}

// The program stream inflates past kMaxProgramSize, so it is refused and the font falls back to a
// substitute; the ToUnicode stream, cut in half, keeps the entries decoded before the cut.
TEST(SimpleFontTest, OversizedAndTruncatedStreams) {
  std::string bomb = ZeroBomb(FontDescriptor::kMaxProgramSize + 1024);
  std::string to_unicode;
  for (int i = 0; i < 200; ++i) {
    char line[32];
    // Each line maps code i to U+4E00+i, e.g. i=1 gives "<01> <4E01>".
    snprintf(line, sizeof line, "<%02X> <%04X>\n", i, 0x4E00 + i);
    to_unicode += line;
  }
  std::string truncated = Deflate("200 beginbfchar\n" + to_unicode + "endbfchar\n");
  // Halving the compressed bytes cuts the map partway through.
  truncated.resize(truncated.size() / 2);
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FontDescriptor 11 0 R "
              "/ToUnicode 13 0 R >>")
      .Object(11, "<< /Type /FontDescriptor /Flags 32 /FontFile2 12 0 R >>")
      .Stream(12, "/Filter /FlateDecode", bomb)
      .Stream(13, "/Filter /FlateDecode", truncated);
  auto font = fixture.Load(10);
  EXPECT_FALSE(AsSimple(font).embedded());
  EXPECT_NE(font->GlyphOutline('A'), nullptr);
  EXPECT_EQ(font->Unicode(0x01), U"\u4E01");  // decoded before the cut
}

}  // namespace
}  // namespace engine::font
