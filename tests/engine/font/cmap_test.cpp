// CMap parsing, code splitting, usecmap and the predefined CMaps; ToUnicode maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font/cmap.h"
#include "engine/font/font_cache.h"
#include "engine/font/predefined_cmaps.h"
#include "engine/font/range_map.h"
#include "engine/font/to_unicode.h"

namespace engine::font {
namespace {

// Codespace: one-byte codes 00–80 and two-byte codes 8140–9FFC. The first cidrange maps a code c
// to 1 + (c − 0x20), so 0x41 becomes 34. The second maps c to 633 + (c − 0x8140), so 0x8141
// becomes 634. The cidchar pins 0x8150 alone to 9000. The notdef range gives every code from 00 to
// 1f the single CID 7.
const char kMixedCMap[] = R"(
/CIDInit /ProcSet findresource begin 12 dict begin begincmap
/CMapName /Test-H def
/CIDSystemInfo << /Registry (Adobe) /Ordering (Test) /Supplement 0 >> def
2 begincodespacerange
<00> <80>
<8140> <9FFC>
endcodespacerange
2 begincidrange
<20> <7e> 1
<8140> <817e> 633
endcidrange
1 begincidchar
<8150> 9000
endcidchar
1 beginnotdefrange
<00> <1f> 7
endnotdefrange
endcmap CMapName currentdict /CMap defineresource pop end end
)";

// Collects the (code, length) pairs that NextCode yields while it advances offset through the
// bytes. The loop ends only if each call moves offset forward by at least one byte, which is why
// the malformed-input test checks that offset grows.
std::vector<std::pair<uint32_t, int>> Split(const CMap& cmap, std::string_view bytes) {
  std::vector<std::pair<uint32_t, int>> codes;
  size_t offset = 0;
  while (offset < bytes.size()) {
    int length = 0;
    uint32_t code = cmap.NextCode(bytes, &offset, &length);
    codes.emplace_back(code, length);
  }
  return codes;
}

// Value function for RangeMap: a key n past an interval's low end maps to the stored value plus n.
// So Insert(10, 19, 100) gives 100 + (12 − 10) = 102 for key 12.
struct AddOffset {
  int operator()(int value, uint64_t n) const { return value + static_cast<int>(n); }
};

// Appends in key order, then insertions out of order that override parts of earlier intervals.
TEST(RangeMapTest, AppendsAndOverrides) {
  RangeMap<int, AddOffset> map;
  map.Insert(10, 19, 100);
  map.Insert(20, 20, 200);
  map.Insert(30, 39, 300);
  map.Insert(25, 24, 999);  // empty interval: ignored
  int value = 0;
  EXPECT_TRUE(map.Lookup(12, &value));  // in key order so far
  EXPECT_EQ(value, 102);
  EXPECT_FALSE(map.Lookup(25, &value));
  EXPECT_FALSE(map.Lookup(5, &value));
  // The pieces left of the split keep their offset from the old low of 10. Key 14 stays 104 and
  // key 19 stays 109; they do not restart from the new boundary.
  map.Insert(15, 16, 500);  // splits [10, 19]
  // Shortens [30, 39] to [30, 34]. The new interval counts from 35, so key 44 gives 600 + 9 = 609.
  map.Insert(35, 44, 600);  // cuts [30, 39] and extends past it
  map.Insert(45, 45, 700);  // appended again
  // Key 16 becomes 800 and key 17 becomes 801, replacing 500 at 16 and the tail value 107 at 17.
  map.Insert(16, 17, 800);  // overrides parts of both earlier overrides
  const struct {
    uint64_t key;
    bool found;
    int value;
  } kCases[] = {
      {9, false, 0},   {10, true, 100}, {14, true, 104}, {15, true, 500},
      {16, true, 800}, {17, true, 801}, {19, true, 109}, {20, true, 200},
      {21, false, 0},  {25, false, 0},  {30, true, 300}, {34, true, 304},
      {35, true, 600}, {44, true, 609}, {45, true, 700}, {46, false, 0},
  };
  for (const auto& c : kCases) {
    value = 0;
    EXPECT_EQ(map.Lookup(c.key, &value), c.found) << c.key;
    if (c.found) EXPECT_EQ(value, c.value) << c.key;
  }
  // Inserting what the map lists, in the order it lists it, gives the same map.
  RangeMap<int, AddOffset> copy;
  // The copy matches only if ForEach reports each piece with the value at its own low end. For
  // example, the remnant [18, 19] of the split interval must come out as 108, not 100.
  map.ForEach([&](uint64_t low, uint64_t high, int v) { copy.Insert(low, high, v); });
  for (uint64_t key = 0; key < 50; ++key) {
    // Both start at −1, so a miss must leave the out-parameter as it found it in both maps for the
    // values to compare equal.
    int a = -1;
    int b = -1;
    EXPECT_EQ(map.Lookup(key, &a), copy.Lookup(key, &b)) << key;
    EXPECT_EQ(a, b) << key;
  }
}

TEST(CMapTest, SplitsByCodespaceAndMapsCids) {
  auto cmap = CMap::Parse(kMixedCMap, nullptr);
  EXPECT_EQ(cmap->name(), "Test-H");
  EXPECT_EQ(cmap->ordering(), "Test");
  EXPECT_FALSE(cmap->vertical());
  // 0x41 falls in the one-byte space 00–80. 0x81 is outside it, so two bytes are taken: 0x8141.
  // 0xA0 is neither a one-byte code nor a lead byte of 8140–9FFC.
  auto codes = Split(*cmap, std::string("A\x81\x41\x05\xA0", 5));
  std::vector<std::pair<uint32_t, int>> expected = {
      {0x41, 1}, {0x8141, 2}, {0x05, 1}, {0xA0, 1}};  // 0xA0 fits no range: one byte
  EXPECT_EQ(codes, expected);
  // 1 + (0x41 − 0x20) = 34.
  EXPECT_EQ(cmap->Cid(0x41, 1), 34u);
  EXPECT_EQ(cmap->Cid(0x8141, 2), 634u);
  EXPECT_EQ(cmap->Cid(0x8150, 2), 9000u);  // cidchar overrides the range
  // 633 + (0x8151 − 0x8140) = 633 + 17 = 650, so the range resumes with its own offset after the
  // single override.
  EXPECT_EQ(cmap->Cid(0x8151, 2), 650u);   // the range goes on after it
  EXPECT_EQ(cmap->Cid(0x05, 1), 7u);       // notdef range: one CID for all
  EXPECT_EQ(cmap->Cid(0x06, 1), 7u);
  // Lookup is keyed on the byte length too; a two-byte 0x0041 is a different code from the
  // one-byte 0x41.
  EXPECT_EQ(cmap->Cid(0x0041, 2), 0u);  // same value, other length
  EXPECT_EQ(cmap->CodeLength(0x41), 1);
  EXPECT_EQ(cmap->CodeLength(0x8141), 2);
}

TEST(CMapTest, UseCMapInheritsAndOverrides) {
  auto parent = CMap::Parse(kMixedCMap, nullptr);
  int calls = 0;
  // Counts the calls to show that one usecmap triggers exactly one resolution. Returning the
  // already parsed parent lets the child share it.
  CMap::Resolver resolver = [&](const std::string& name, int depth) {
    ++calls;
    return name == "Test-H" ? parent : nullptr;
  };
  auto child = CMap::Parse(R"(/Test-H usecmap /WMode 1 def
1 begincidchar <41> 5 endcidchar)",
                           resolver);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(child->vertical());
  EXPECT_EQ(child->Cid(0x41, 1), 5u);
  // Inherited from the parent's first range: 1 + (0x42 − 0x20) = 35.
  EXPECT_EQ(child->Cid(0x42, 1), 35u);
  EXPECT_EQ(child->Cid(0x8141, 2), 634u);
}

TEST(CMapTest, UseCMapCycleStops) {
  std::shared_ptr<const CMap> self;
  int calls = 0;
  CMap::Resolver resolver;
  // The resolver parses another self-referencing program and passes depth along, so each level
  // resolves again until the parser refuses past kMaxDepth. It captures resolver by reference,
  // which is why it is declared before being assigned.
  resolver = [&](const std::string& name, int depth) -> std::shared_ptr<const CMap> {
    ++calls;
    return CMap::Parse("/Loop usecmap", resolver, depth);
  };
  auto cmap = CMap::Parse("/Loop usecmap", resolver);
  EXPECT_LE(calls, CMap::kMaxDepth);
}

TEST(CMapTest, MalformedProgramsParseWithoutFailure) {
  const char* kPrograms[] = {
      "",
      "begincodespacerange <00",
      "1 begincidrange <0000> <FFFFFFFF> 0 endcidrange",
      "1 begincidrange <00> <0000> 3 endcidrange",
      "1 begincidrange <FFFF> <0000> 3 endcidrange",
      "begincidchar (abc) /x <41> -5 endcidchar",
      "begincodespacerange <0000000000> <FFFFFFFFFF> endcodespacerange",
      "((((((( \\",
      "<<<<>>>>[[[]]] } { /usecmap usecmap",
  };
  // Each program must still yield a usable CMap object. NextCode must consume at least one byte
  // even for bytes that fit no codespace.
  for (const char* program : kPrograms) {
    auto cmap = CMap::Parse(program, nullptr);
    size_t offset = 0;
    int length = 0;
    cmap->NextCode("\xFF\xFF\xFF", &offset, &length);
    EXPECT_GT(offset, 0u) << program;
    cmap->Cid(0x1234, 2);
  }
  // A range spanning the full 32-bit space with start CID 0 maps each code to itself via the
  // offset rule.
  auto huge = CMap::Parse("1 begincidrange <00000000> <FFFFFFFF> 0 endcidrange", nullptr);
  EXPECT_EQ(huge->Cid(0x12345678, 4), 0x12345678u);
}

TEST(CMapTest, IdentityMapsTwoByteCodes) {
  auto cmap = CMap::Identity(true);
  EXPECT_TRUE(cmap->vertical());
  // Identity reads two-byte codes: 12 34 gives 0x1234 and 00 41 gives 0x41 with length 2. The lone
  // trailing 0x07 still comes out as a one-byte code.
  auto codes = Split(*cmap, std::string("\x12\x34\x00\x41\x07", 5));
  std::vector<std::pair<uint32_t, int>> expected = {{0x1234, 2}, {0x41, 2}, {0x07, 1}};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(cmap->Cid(0x1234, 2), 0x1234u);
}

TEST(CMapTest, PredefinedCMaps) {
  FontCache cache;
  auto rksj = cache.PredefinedCMap("90ms-RKSJ-H");
  ASSERT_NE(rksj, nullptr);
  EXPECT_EQ(rksj->ordering(), "Japan1");
  auto codes = Split(*rksj, "A\x82\xA0");
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0].second, 1);
  EXPECT_EQ(codes[1], std::make_pair(0x82A0u, 2));
  EXPECT_EQ(rksj->Cid(0x41, 1), 264u);    // half-width roman
  EXPECT_EQ(rksj->Cid(0x82A0, 2), 843u);  // hiragana a

  // The vertical CMap resolves to the same CID for U+3042 as RKSJ gives for 0x82A0, while
  // reporting vertical writing mode.
  auto vertical = cache.PredefinedCMap("UniJIS-UCS2-V");  // uses UniJIS-UCS2-H
  ASSERT_NE(vertical, nullptr);
  EXPECT_TRUE(vertical->vertical());
  EXPECT_EQ(vertical->Cid(0x3042, 2), 843u);
  // Pointer equality: a second request returns the same shared CMap instead of parsing again.
  EXPECT_EQ(cache.PredefinedCMap("UniJIS-UCS2-V"), vertical);  // cached
  EXPECT_EQ(cache.PredefinedCMap("No-Such-CMap"), nullptr);
  EXPECT_TRUE(cache.PredefinedCMap("Identity-V")->vertical());

  std::string program;
  // PredefinedCMapProgram hands out the program text by name and returns false for names it does
  // not know.
  EXPECT_TRUE(PredefinedCMapProgram("Adobe-GB1-UCS2", &program));
  EXPECT_NE(program.find("begincmap"), std::string::npos);
  EXPECT_FALSE(PredefinedCMapProgram("cidToUnicode", &program));
}

TEST(CMapTest, CollectionUnicode) {
  FontCache cache;
  const struct {
    const char* ordering;
    uint32_t cid;
    char32_t unicode;
  } kCases[] = {
      {"Japan1", 843, 0x3042}, {"GB1", 34, U'A'}, {"CNS1", 34, U'A'}, {"Korea1", 34, U'A'}};
  for (const auto& c : kCases) {
    auto map = cache.CidToUnicode(c.ordering);
    ASSERT_NE(map, nullptr) << c.ordering;
    std::u32string text;
    EXPECT_TRUE(map->Lookup(c.cid, &text)) << c.ordering;
    EXPECT_EQ(text, std::u32string(1, c.unicode)) << c.ordering;
  }
  EXPECT_EQ(cache.CidToUnicode("Identity"), nullptr);
}

TEST(ToUnicodeTest, CharsRangesArraysAndSurrogates) {
  // Destinations are UTF-16BE: D83DDE00 is a surrogate pair for U+1F600, 00660069 is the two
  // characters "fi", and /Euro is resolved as a glyph name. A single-destination bfrange
  // increments its last character, so 0x12 gives 'a' + 2 = 'c'. An array gives each code its own
  // string. <0030>-<0031> applies the increment to the decoded character, so U+1F600 becomes
  // U+1F601.
  auto map = ToUnicodeMap::Parse(R"(
/CIDInit /ProcSet findresource begin begincmap
1 begincodespacerange <00> <FF> endcodespacerange
4 beginbfchar
<01> <0041>
<02> <D83DDE00>
<03> <00660069>
<04> /Euro
endbfchar
3 beginbfrange
<10> <12> <0061>
<20> <22> [<0058> <00590059> <D834DD1E>]
<0030> <0031> <D83DDE00>
endbfrange
endcmap)");
  const struct {
    uint32_t code;
    std::u32string text;
  } kCases[] = {
      {0x01, U"A"},          {0x02, U"\U0001F600"}, {0x03, U"fi"}, {0x04, U"\u20AC"},
      {0x10, U"a"},          {0x12, U"c"},          {0x20, U"X"},  {0x21, U"YY"},
      {0x22, U"\U0001D11E"}, {0x31, U"\U0001F601"},
  };
  for (const auto& c : kCases) {
    std::u32string text;
    EXPECT_TRUE(map->Lookup(c.code, &text)) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
  std::u32string text;
  // One past the end of the 10–12 range, and 0x05 appears in no entry.
  EXPECT_FALSE(map->Lookup(0x13, &text));
  EXPECT_FALSE(map->Lookup(0x05, &text));
}

// An empty destination says the code stands for no text; U+0000, broken UTF-16 and unknown
// glyph names say nothing, so the font's other sources decide.
TEST(ToUnicodeTest, EmptyTextAndUnknownText) {
  auto map = ToUnicodeMap::Parse(R"(
4 beginbfchar
<01> <>
<02> <0000>
<03> <D800>
<04> /nosuchglyphname
endbfchar
2 beginbfrange
<10> <11> <>
<20> <22> [<> <0000> <0041>]
endbfrange)");
  const struct {
    uint32_t code;
    bool known;
  } kCases[] = {{0x01, true}, {0x02, false}, {0x03, false}, {0x04, false},
                {0x10, true}, {0x11, true},  {0x20, true},  {0x21, false}};
  for (const auto& c : kCases) {
    std::u32string text = U"unchanged";
    EXPECT_EQ(map->Lookup(c.code, &text), c.known) << c.code;
    // When Lookup reports unknown it leaves the caller's string as it was.
    EXPECT_EQ(text, c.known ? U"" : U"unchanged") << c.code;
  }
  std::u32string text;
  EXPECT_TRUE(map->Lookup(0x22, &text));
  EXPECT_EQ(text, U"A");
}

TEST(ToUnicodeTest, MalformedInput) {
  const char* kPrograms[] = {
      "beginbfchar <01>",
      "beginbfrange <00> <FFFFFFFF> <0041> endbfrange",
      "beginbfrange <10> <00> <0041> endbfrange",
      "beginbfrange <00> <05> [<41> endbfrange",
      "beginbfchar <0102030405> <0041> endbfchar",
      "beginbfchar <01> <D800> endbfchar",
  };
  for (const char* program : kPrograms) {
    auto map = ToUnicodeMap::Parse(program);
    std::u32string text;
    map->Lookup(1, &text);
  }
  std::u32string text;
  // The increment runs on the full 32-bit code, not just 16 bits: 0x41 + 0x123456.
  EXPECT_TRUE(ToUnicodeMap::Parse(kPrograms[1])->Lookup(0x123456, &text));
  EXPECT_EQ(text, std::u32string(1, 0x41 + 0x123456));
  // The unpaired high surrogate and the odd trailing byte are dropped, leaving only 'A'.
  EXPECT_EQ(DecodeUtf16Be(std::string("\xD8\x00\x00\x41\x00", 5)), U"A");
}

}  // namespace
}  // namespace engine::font
