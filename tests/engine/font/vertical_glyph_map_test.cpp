// Vertical glyph variants from GSUB: feature choice, single substitutions of both formats,
// extensions, coverage formats, malformed tables, and their use by vertical CID fonts drawn
// with a substitute.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <string>
#include <vector>

#include "engine/font/cid_font.h"
#include "engine/font/vertical_glyph_map.h"
#include "tests/engine/font/font_fixture.h"
#include "tests/engine/font/truetype_builder.h"

namespace engine::font {
namespace {

std::string CoverageList(const std::vector<uint16_t>& glyphs) {
  std::string out;
  PutU16(&out, 1);
  PutU16(&out, glyphs.size());
  for (uint16_t g : glyphs) PutU16(&out, g);
  return out;
}

// Format 2: one range record per (start, end), coverage indices following on.
std::string CoverageRanges(const std::vector<std::pair<uint16_t, uint16_t>>& ranges) {
  std::string out;
  PutU16(&out, 2);
  PutU16(&out, ranges.size());
  uint16_t index = 0;
  for (const auto& [start, end] : ranges) {
    PutU16(&out, start);
    PutU16(&out, end);
    PutU16(&out, index);
    index += end - start + 1;
  }
  return out;
}

std::string SingleDelta(const std::string& coverage, int16_t delta) {
  std::string out;
  PutU16(&out, 1);
  PutU16(&out, 6);
  PutU16(&out, static_cast<uint16_t>(delta));
  return out + coverage;
}

std::string SingleList(const std::string& coverage, const std::vector<uint16_t>& substitutes) {
  std::string out;
  PutU16(&out, 2);
  PutU16(&out, 6 + 2 * substitutes.size());
  PutU16(&out, substitutes.size());
  for (uint16_t g : substitutes) PutU16(&out, g);
  return out + coverage;
}

std::string Extension(uint16_t type, const std::string& subtable) {
  std::string out;
  PutU16(&out, 1);
  PutU16(&out, type);
  PutU32(&out, 8);
  return out + subtable;
}

struct Feature {
  std::string tag;
  std::vector<uint16_t> lookups;
  bool reachable = true;  // listed by the script's language system
};

struct Lookup {
  uint16_t type;
  std::vector<std::string> subtables;
};

std::string Gsub(const std::vector<Feature>& features, const std::vector<Lookup>& lookups) {
  std::string script_list;
  PutU16(&script_list, 1);
  script_list += "DFLT";
  PutU16(&script_list, 8);
  PutU16(&script_list, 4);  // script: default language system right after
  PutU16(&script_list, 0);
  PutU16(&script_list, 0);  // language system
  PutU16(&script_list, 0xFFFF);
  std::vector<uint16_t> reachable;
  for (size_t i = 0; i < features.size(); ++i) {
    if (features[i].reachable) reachable.push_back(static_cast<uint16_t>(i));
  }
  PutU16(&script_list, reachable.size());
  for (uint16_t i : reachable) PutU16(&script_list, i);

  std::string feature_list;
  PutU16(&feature_list, features.size());
  std::string bodies;
  for (const Feature& f : features) {
    feature_list += f.tag;
    PutU16(&feature_list, 2 + 6 * features.size() + bodies.size());
    PutU16(&bodies, 0);
    PutU16(&bodies, f.lookups.size());
    for (uint16_t l : f.lookups) PutU16(&bodies, l);
  }
  feature_list += bodies;

  std::string lookup_list;
  PutU16(&lookup_list, lookups.size());
  bodies.clear();
  for (const Lookup& l : lookups) {
    PutU16(&lookup_list, 2 + 2 * lookups.size() + bodies.size());
    std::string lookup;
    PutU16(&lookup, l.type);
    PutU16(&lookup, 0);
    PutU16(&lookup, l.subtables.size());
    std::string subtables;
    for (const std::string& s : l.subtables) {
      PutU16(&lookup, 6 + 2 * l.subtables.size() + subtables.size());
      subtables += s;
    }
    bodies += lookup + subtables;
  }
  lookup_list += bodies;

  std::string out;
  PutU16(&out, 1);
  PutU16(&out, 0);
  PutU16(&out, 10);
  PutU16(&out, 10 + script_list.size());
  PutU16(&out, 10 + script_list.size() + feature_list.size());
  return out + script_list + feature_list + lookup_list;
}

std::map<unsigned, unsigned> Probe(const VerticalGlyphMap& map, std::vector<unsigned> gids) {
  std::map<unsigned, unsigned> out;
  for (unsigned g : gids) {
    if (map.Lookup(g) != g) out[g] = map.Lookup(g);
  }
  return out;
}

TEST(VerticalGlyphMapTest, SubstitutionsOfTheVerticalFeature) {
  const std::vector<unsigned> kProbe = {1, 2, 3, 4, 5, 10, 11, 12, 20, 30, 40, 41, 0xFFFF};
  const struct {
    const char* name;
    std::string gsub;
    std::map<unsigned, unsigned> expected;
  } kCases[] = {
      {"format 1 delta, coverage list",
       Gsub({{"vert", {0}}}, {{1, {SingleDelta(CoverageList({3, 5}), 10)}}}),
       {{3, 13}, {5, 15}}},
      {"format 1 negative delta wraps",
       Gsub({{"vert", {0}}}, {{1, {SingleDelta(CoverageList({1}), -2)}}}),
       {{1, 0xFFFF}}},
      {"format 2 list, coverage ranges",
       Gsub({{"vert", {0}}},
            {{1, {SingleList(CoverageRanges({{10, 12}, {20, 20}}), {40, 41, 42, 43})}}}),
       {{10, 40}, {11, 41}, {12, 42}, {20, 43}}},
      {"extension wrapping single substitution",
       Gsub({{"vert", {0}}}, {{7, {Extension(1, SingleDelta(CoverageList({4}), 1))}}}),
       {{4, 5}}},
      {"vert preferred over vrt2",
       Gsub({{"vrt2", {1}}, {"vert", {0}}},
            {{1, {SingleDelta(CoverageList({1}), 1)}}, {1, {SingleDelta(CoverageList({2}), 1)}}}),
       {{1, 2}}},
      {"vrt2 when there is no vert",
       Gsub({{"liga", {0}}, {"vrt2", {1}}},
            {{1, {SingleDelta(CoverageList({1}), 1)}}, {1, {SingleDelta(CoverageList({2}), 1)}}}),
       {{2, 3}}},
      {"first lookup wins, substitutions to itself ignored",
       Gsub({{"vert", {1, 0}}},
            {{1, {SingleDelta(CoverageList({3, 4}), 0), SingleDelta(CoverageList({3}), 1)}},
             {1, {SingleDelta(CoverageList({3, 4}), 2)}}}),
       {{3, 4}, {4, 6}}},
      {"feature no script lists",
       Gsub({{"vert", {0}, false}}, {{1, {SingleDelta(CoverageList({3}), 1)}}}),
       {}},
      {"other lookup types ignored",
       Gsub({{"vert", {0, 1}}}, {{2, {SingleDelta(CoverageList({3}), 1)}},
                                 {7, {Extension(4, SingleDelta(CoverageList({5}), 1))}}}),
       {}},
  };
  for (const auto& c : kCases) {
    VerticalGlyphMap map = VerticalGlyphMap::FromGsub(c.gsub);
    EXPECT_EQ(Probe(map, kProbe), c.expected) << c.name;
    EXPECT_EQ(map.size(), c.expected.size()) << c.name;
  }
}

TEST(VerticalGlyphMapTest, MalformedTablesGiveNoSubstitution) {
  std::string good =
      Gsub({{"vert", {0}}}, {{7, {Extension(1, SingleDelta(CoverageList({4}), 1))}}});
  ASSERT_EQ(VerticalGlyphMap::FromGsub(good).size(), 1u);
  // Every truncation: no crash, nothing read from beyond the end.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_TRUE(VerticalGlyphMap::FromGsub(good.substr(0, n)).empty()) << n;
  }
  // An extension pointing at itself (type 7 inside type 7), and one pointing far away.
  std::string self;
  PutU16(&self, 1);
  PutU16(&self, 7);
  PutU32(&self, 0);
  std::string far;
  PutU16(&far, 1);
  PutU16(&far, 1);
  PutU32(&far, 0xFFFFFFF0);
  // Counts far beyond the table, and a range covering every glyph repeated in many
  // subtables of many lookups (bounded work).
  std::string huge_coverage;
  PutU16(&huge_coverage, 1);
  PutU16(&huge_coverage, 0xFFFF);
  std::vector<std::string> wide(200, SingleDelta(CoverageRanges({{0, 0xFFFF}}), 1));
  std::string version2 = good;
  version2[1] = 2;
  const struct {
    const char* name;
    std::string gsub;
  } kCases[] = {
      {"cyclic extension", Gsub({{"vert", {0}}}, {{7, {self}}})},
      {"extension out of range", Gsub({{"vert", {0}}}, {{7, {far}}})},
      {"coverage count beyond table",
       Gsub({{"vert", {0}}}, {{1, {SingleDelta(huge_coverage, 1)}}})},
      {"lookup index beyond list",
       Gsub({{"vert", {5}}}, {{1, {SingleDelta(CoverageList({3}), 1)}}})},
      {"unknown format",
       Gsub({{"vert", {0}}},
            {{1, {std::string("\x00\x03\x00\x06\x00\x01", 6) + CoverageList({3})}}})},
      {"unknown major version", version2},
      {"empty", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(VerticalGlyphMap::FromGsub(c.gsub).empty()) << c.name;
  }
  // Bounded: many subtables covering everything stop at the entry budget.
  std::string many = Gsub({{"vert", {0}}}, {{1, wide}});
  VerticalGlyphMap bounded = VerticalGlyphMap::FromGsub(many);
  EXPECT_EQ(bounded.size(), 0x10000u);
}

// Records that all point at one large record list: each reference would walk the whole
// list again (scripts x language systems x features, features x lookups x subtables).
// Parsing stops at the work budget instead.
TEST(VerticalGlyphMapTest, SharedRecordListsAreWalkedWithinTheBudget) {
  constexpr uint16_t kCount = 0x4000;
  auto header = [](uint16_t feature_list, uint16_t lookup_list) {
    std::string out;
    PutU16(&out, 1);
    PutU16(&out, 0);
    PutU16(&out, 10);
    PutU16(&out, feature_list);
    PutU16(&out, lookup_list);
    return out;
  };
  auto fill = [](size_t words, uint16_t value) {
    std::string out;
    for (size_t i = 0; i < words; ++i) PutU16(&out, value);
    return out;
  };
  // Every field reads kCount: kCount scripts share one script of kCount language systems
  // sharing one language system of kCount feature indices.
  std::string cube = header(10, 10) + fill(4 * kCount + 16, kCount);
  // One reachable "vert" feature naming kCount lookups, every lookup offset pointing at the
  // same lookup of kCount subtables.
  std::string lookups_body;
  PutU16(&lookups_body, 1);
  lookups_body += "DFLT";
  PutU16(&lookups_body, 8);
  PutU16(&lookups_body, 4);
  PutU16(&lookups_body, 0);
  PutU16(&lookups_body, 0);
  PutU16(&lookups_body, 0xFFFF);
  PutU16(&lookups_body, 1);
  PutU16(&lookups_body, 0);
  const size_t feature_list = 10 + lookups_body.size();
  PutU16(&lookups_body, 1);
  lookups_body += "vert";
  PutU16(&lookups_body, 8);
  PutU16(&lookups_body, 0);
  PutU16(&lookups_body, kCount);
  for (uint16_t i = 0; i < kCount; ++i) PutU16(&lookups_body, i);
  const size_t lookup_list = 10 + lookups_body.size();
  std::string shared_lookups =
      header(static_cast<uint16_t>(feature_list), static_cast<uint16_t>(lookup_list)) +
      lookups_body + fill(2 * kCount + 16, kCount);
  for (const std::string& gsub : {cube, shared_lookups}) {
    EXPECT_TRUE(VerticalGlyphMap::FromGsub(gsub).empty());
  }
}

// A face's table is kept when its substitutions look like vertical forms: the same ink size,
// upright or turned a quarter. Glyph boxes: 1 wide, 2 tall, 3 and 4 small squares, 5 large.
TEST(VerticalGlyphMapTest, FaceTablesMustLookVertical) {
  auto library = FreeTypeLibrary::Create();
  const struct {
    const char* name;
    std::vector<uint16_t> from;
    std::vector<uint16_t> to;
    size_t expected_size;
  } kCases[] = {
      {"turned and moved forms", {1, 3}, {2, 4}, 2},
      {"three of four plausible", {1, 2, 3, 4}, {2, 1, 4, 5}, 4},
      {"mostly unrelated glyphs", {1, 3, 4}, {5, 5, 1}, 0},
  };
  for (const auto& c : kCases) {
    std::string gsub = Gsub({{"vert", {0}}}, {{1, {SingleList(CoverageList(c.from), c.to)}}});
    std::string program = TrueTypeBuilder(6)
                              .GlyphBox(1, 600, 80)
                              .GlyphBox(2, 90, 620)
                              .GlyphBox(3, 100, 100)
                              .GlyphBox(4, 110, 90)
                              .GlyphBox(5, 900, 900)
                              .Table("GSUB", gsub)
                              .Build();
    auto face = FontFace::FromMemory(library, program);
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_EQ(VerticalGlyphMap::FromFace(*face).size(), c.expected_size) << c.name;
  }
  // No GSUB at all.
  auto plain = FontFace::FromMemory(library, TrueTypeBuilder(3).Build());
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(VerticalGlyphMap::FromFace(*plain).empty());
}

// Vertical CID text drawn with a substitute goes through the face's vertical forms. The CJK
// fallback's 'vert' table (reached through an extension lookup) points at unrelated
// ideographs, so it is dropped and the upright glyphs are kept.
TEST(VerticalGlyphMapTest, VerticalCidTextWithTheCjkFallback) {
  FontFixture fixture;
  for (int n : {10, 20}) {
    fixture.Object(n,
                   std::string("<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding ") +
                       (n == 10 ? "/Identity-V" : "/Identity-H") + " /ToUnicode 12 0 R " +
                       "/DescendantFonts [11 0 R] >>");
  }
  fixture
      .Object(11,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Mincho /CIDSystemInfo << "
              "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>")
      .Stream(12, "", "3 beginbfchar <0001> <3001> <0002> <30FC> <0003> <4E2D> endbfchar");
  const CidFont& vertical = dynamic_cast<const CidFont&>(*fixture.Load(10));
  const CidFont& horizontal = dynamic_cast<const CidFont&>(*fixture.Load(20));
  ASSERT_TRUE(vertical.IsVertical());
  ASSERT_NE(vertical.face(), nullptr);
  ASSERT_EQ(vertical.face(), horizontal.face());
  std::string gsub;
  FT_ULong length = 0;
  ASSERT_EQ(FT_Load_Sfnt_Table(vertical.face()->face(), FT_MAKE_TAG('G', 'S', 'U', 'B'), 0, nullptr,
                               &length),
            0);
  gsub.resize(length);
  FT_Load_Sfnt_Table(vertical.face()->face(), FT_MAKE_TAG('G', 'S', 'U', 'B'), 0,
                     reinterpret_cast<FT_Byte*>(gsub.data()), &length);
  VerticalGlyphMap parsed = VerticalGlyphMap::FromGsub(gsub);
  EXPECT_EQ(parsed.size(), 23u);
  EXPECT_TRUE(VerticalGlyphMap::FromFace(*vertical.face()).empty());
  for (uint32_t code : {1u, 2u, 3u}) {
    unsigned upright = horizontal.GlyphIndex(code);
    ASSERT_NE(upright, 0u) << code;
    if (code != 3) EXPECT_NE(parsed.Lookup(upright), upright) << code;  // 3 is an ideograph
    EXPECT_EQ(vertical.GlyphIndex(code), upright) << code;
  }
}

}  // namespace
}  // namespace engine::font
