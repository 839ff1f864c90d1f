// Glyph names to unicode and the standard encodings.
#include <gtest/gtest.h>

#include "engine/font/encoding.h"
#include "engine/font/glyph_index_name.h"
#include "engine/font/glyph_list.h"

namespace engine::font {
namespace {

// The cases cover each way GlyphNameToUnicode resolves a name: list entries, uni followed by runs
// of four upper-case hex digits (uni00410042 gives two characters), u followed by hex, ligature
// names split on underscores, suffixes after a period dropped, and an empty result for anything it
// cannot resolve.
TEST(GlyphListTest, NamesToUnicode) {
  const struct {
    const char* name;
    std::u32string expected;
  } kCases[] = {
      {"A", U"A"},
      {"Euro", U"\u20AC"},
      {"quoteright", U"\u2019"},
      {"uni0041", U"A"},
      {"uni00410042", U"AB"},
      {"uni004a", U""},  // lower-case hex is not a uni name
      {"uniD800", U""},  // surrogates are not characters
      {"u1F600", U"\U0001F600"},
      {"u0041", U"A"},
      {"f_f_i", U"ffi"},
      {"a.sc", U"a"},
      {"T_h.liga", U"Th"},
      {"lammeemjeeminitialarabic", U"\uFEDF\uFEE4\uFEA0"},
      {"notaglyphname", U""},
      {"", U""},
  };
  for (const auto& c : kCases) {
    // Streaming the name makes each failing case identify itself in the output.
    EXPECT_EQ(GlyphNameToUnicode(c.name), c.expected) << c.name;
  }
}

// The reverse lookup returns a C string, and a private-use code point with no list name gives
// nullptr rather than an empty string.
TEST(GlyphListTest, UnicodeToName) {
  EXPECT_STREQ(UnicodeToGlyphName(U'A'), "A");
  EXPECT_STREQ(UnicodeToGlyphName(0x20AC), "Euro");
  EXPECT_EQ(UnicodeToGlyphName(0xE000), nullptr);
}

// Dingbat names resolve only through their own table, so "A", "space" and the empty name give an
// empty result here even though "A" resolves in GlyphNameToUnicode.
TEST(GlyphListTest, DingbatNames) {
  const struct {
    const char* name;
    std::u32string expected;
  } kCases[] = {
      {"a20", U"\u2714"}, {"a1", U"\u2701"}, {"a89", U"\u2768"}, {"a191", U"\u27BE"},
      {"a999", U""},      {"space", U""},    {"A", U""},         {"", U""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DingbatNameToUnicode(c.name), c.expected) << c.name;
  }
}

// Index 257 is the last with a name; 258 and beyond give nullptr.
TEST(GlyphListTest, StandardMacGlyphOrder) {
  const struct {
    unsigned index;
    const char* name;
  } kCases[] = {
      {0, ".notdef"}, {3, "space"}, {36, "A"}, {68, "a"}, {257, "dcroat"}, {258, nullptr},
  };
  for (const auto& c : kCases) {
    const char* name = StandardMacGlyphName(c.index);
    if (c.name) {
      // ASSERT rather than EXPECT, so EXPECT_STREQ never reads a null pointer.
      ASSERT_NE(name, nullptr) << c.index;
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr) << c.index;
    }
  }
}

// Only g or glyph followed by digits yields an index: a bare prefix, an ordinary name beginning
// with g and an eight-digit number are all refused.
TEST(GlyphListTest, IndexNames) {
  unsigned index = 0;
  EXPECT_TRUE(GlyphIndexFromName("g42", &index));
  EXPECT_EQ(index, 42u);
  EXPECT_TRUE(GlyphIndexFromName("glyph7", &index));
  EXPECT_EQ(index, 7u);
  EXPECT_FALSE(GlyphIndexFromName("g", &index));
  EXPECT_FALSE(GlyphIndexFromName("grave", &index));
  EXPECT_FALSE(GlyphIndexFromName("g12345678", &index));
}

// One code maps to different names per encoding, e.g. 0x27 is quoteright in Standard but
// quotesingle in WinAnsi; WinAnsi also names 0x81, 0xA0 and 0xAD, while unassigned codes and kNone
// give nullptr.
TEST(EncodingTest, StandardTables) {
  const struct {
    BaseEncoding encoding;
    int code;
    const char* name;
  } kCases[] = {
      {BaseEncoding::kStandard, 0x27, "quoteright"}, {BaseEncoding::kStandard, 0x60, "quoteleft"},
      {BaseEncoding::kStandard, 0xE1, "AE"},         {BaseEncoding::kWinAnsi, 0x27, "quotesingle"},
      {BaseEncoding::kWinAnsi, 0x80, "Euro"},        {BaseEncoding::kWinAnsi, 0xA0, "space"},
      {BaseEncoding::kWinAnsi, 0xAD, "hyphen"},      {BaseEncoding::kWinAnsi, 0x81, "bullet"},
      {BaseEncoding::kWinAnsi, 0xB2, "twosuperior"}, {BaseEncoding::kMacRoman, 0x80, "Adieresis"},
      {BaseEncoding::kMacRoman, 0xDB, "currency"},   {BaseEncoding::kMacRoman, 0xAD, nullptr},
      {BaseEncoding::kMacExpert, 0x61, "Asmall"},    {BaseEncoding::kMacExpert, 0x57, "fi"},
      {BaseEncoding::kSymbol, 0x61, "alpha"},        {BaseEncoding::kSymbol, 0x22, "universal"},
      {BaseEncoding::kZapfDingbats, 0x21, "a1"},     {BaseEncoding::kStandard, 0x10, nullptr},
      {BaseEncoding::kNone, 0x41, nullptr},
  };
  for (const auto& c : kCases) {
    const char* name = EncodingGlyphName(c.encoding, c.code);
    if (c.name) {
      ASSERT_NE(name, nullptr) << c.code;
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr) << c.code;
    }
  }
  EXPECT_EQ(EncodingFromName("WinAnsiEncoding"), BaseEncoding::kWinAnsi);
  EXPECT_EQ(EncodingFromName("MacExpertEncoding"), BaseEncoding::kMacExpert);
  // Unknown encoding names give kNone rather than failing.
  EXPECT_EQ(EncodingFromName("Bogus"), BaseEncoding::kNone);
  // EncodingCode and MacOsRomanCode run the tables backwards; MacOsRomanCode answers -1 for a name
  // it lacks.
  EXPECT_EQ(EncodingCode(BaseEncoding::kWinAnsi, "Euro"), 0x80);
  EXPECT_EQ(MacOsRomanCode("Adieresis"), 0x80);
  EXPECT_EQ(MacOsRomanCode("apple"), 0xF0);
  EXPECT_EQ(MacOsRomanCode("nosuchglyph"), -1);
}

}  // namespace
}  // namespace engine::font
