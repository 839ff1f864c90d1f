// Glyph masks: hinting only for upright glyphs of a readable size, sub-pixel masks with a
// coverage per colour channel, and glyphs of fonts with broken hinting still drawn.
#include "engine/render/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/font/font_fixture.h"
#include "tests/engine/font/truetype_builder.h"

namespace engine::render {
namespace {

using font::FontFixture;

std::shared_ptr<const font::Font> Helvetica(FontFixture& fixture) {
  return fixture.Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>").Load(10);
}

int Ink(const GlyphMask& mask) {
  int sum = 0;
  for (uint8_t v : mask.coverage) sum += v;
  return sum;
}

TEST(GlyphCacheTest, OnlyUprightReadableGlyphsAreHinted) {
  FontFixture fixture;
  auto font = Helvetica(fixture);
  const float s = 0.0125f;  // 12.5 pixels per em
  const float r = static_cast<float>(std::sqrt(0.5));
  const struct {
    const char* name;
    geom::Matrix m;
    bool hinted;
  } kCases[] = {
      {"upright, y down", geom::Matrix(s, 0, 0, -s, 0, 0), true},
      {"upright, y up", geom::Matrix(s, 0, 0, s, 0, 0), true},
      {"mirrored", geom::Matrix(-s, 0, 0, -s, 0, 0), true},
      {"horizontally scaled", geom::Matrix(0.5f * s, 0, 0, -s, 0, 0), true},
      {"rotated 45 degrees", geom::Matrix(s * r, -s * r, -s * r, -s * r, 0, 0), false},
      {"rotated 90 degrees", geom::Matrix(0, -s, -s, 0, 0, 0), false},
      {"skewed", geom::Matrix(s, 0, 0.25f * s, -s, 0, 0), false},
      {"tiny", geom::Matrix(0.004f, 0, 0, -0.004f, 0, 0), false},
  };
  GlyphCache cache;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (GlyphCoverage coverage :
         {GlyphCoverage::kGrey, GlyphCoverage::kAliased, GlyphCoverage::kLcd}) {
      const GlyphMask* mask = cache.Get(font, 'H', c.m, 1, coverage);
      ASSERT_NE(mask, nullptr);
      EXPECT_EQ(mask->hinted, c.hinted);
      EXPECT_GT(Ink(*mask), 0);
    }
  }
}

// Every edge row and column of a mask holds some coverage: the margins around the glyph are
// not kept.
TEST(GlyphCacheTest, MasksHaveNoEmptyMargins) {
  FontFixture fixture;
  auto font = Helvetica(fixture);
  const float s = 0.02f;
  GlyphCache cache;
  for (GlyphCoverage coverage :
       {GlyphCoverage::kGrey, GlyphCoverage::kAliased, GlyphCoverage::kLcd}) {
    for (const geom::Matrix& m :
         {geom::Matrix(s, 0, 0, -s, 0, 0), geom::Matrix(0, -s, -s, 0, 0, 0)}) {
      const GlyphMask* mask = cache.Get(font, 'o', m, 3, coverage);
      ASSERT_NE(mask, nullptr);
      const int values = mask->lcd ? 3 : 1;
      ASSERT_EQ(mask->coverage.size(), static_cast<size_t>(values) * mask->width * mask->height);
      auto at = [&](int x, int y) {
        int sum = 0;
        for (int k = 0; k < values; ++k) sum += mask->coverage[(y * mask->width + x) * values + k];
        return sum;
      };
      int top = 0, bottom = 0, left = 0, right = 0;
      for (int x = 0; x < mask->width; ++x) {
        top += at(x, 0);
        bottom += at(x, mask->height - 1);
      }
      for (int y = 0; y < mask->height; ++y) {
        left += at(0, y);
        right += at(mask->width - 1, y);
      }
      EXPECT_GT(top, 0);
      EXPECT_GT(bottom, 0);
      EXPECT_GT(left, 0);
      EXPECT_GT(right, 0);
    }
  }
}

TEST(GlyphCacheTest, HintedGlyphTopLandsOnAPixelRow) {
  FontFixture fixture;
  auto font = Helvetica(fixture);
  GlyphCache cache;
  // H at 10.5 pixels per em: hinted, its top lands on a pixel row; unhinted (skewed by a
  // hair more than the hinting tolerance) it ends inside one.
  const float s = 0.0105f;
  const GlyphMask* hinted =
      cache.Get(font, 'H', geom::Matrix(s, 0, 0, -s, 0, 0), 0, GlyphCoverage::kGrey);
  const GlyphMask* plain =
      cache.Get(font, 'H', geom::Matrix(s, 0, 0.02f * s, -s, 0, 0), 0, GlyphCoverage::kGrey);
  ASSERT_NE(hinted, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(hinted->hinted);
  ASSERT_FALSE(plain->hinted);
  auto partial_rows = [](const GlyphMask& mask) {
    // Rows inked much less than the stems-only rows that make up most of the glyph: edges
    // falling between pixel rows.
    std::vector<int> sums;
    for (int y = 0; y < mask.height; ++y) {
      int sum = 0;
      for (int x = 0; x < mask.width; ++x) sum += mask.coverage[y * mask.width + x];
      if (sum > 0) sums.push_back(sum);
    }
    std::vector<int> sorted = sums;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int stems = sorted[sorted.size() / 2];
    int count = 0;
    for (int sum : sums) count += sum > stems / 8 && sum < stems * 7 / 8;
    return count;
  };
  EXPECT_EQ(partial_rows(*hinted), 0);
  EXPECT_GT(partial_rows(*plain), 0);
}

TEST(GlyphCacheTest, LcdMaskHoldsACoveragePerChannel) {
  FontFixture fixture;
  auto font = Helvetica(fixture);
  GlyphCache cache;
  const geom::Matrix m(0.014f, 0, 0, -0.014f, 0, 0);
  const GlyphMask* grey = cache.Get(font, 'o', m, 2, GlyphCoverage::kGrey);
  const GlyphMask* lcd = cache.Get(font, 'o', m, 2, GlyphCoverage::kLcd);
  ASSERT_NE(grey, nullptr);
  ASSERT_NE(lcd, nullptr);
  ASSERT_NE(grey, lcd);
  EXPECT_FALSE(grey->lcd);
  EXPECT_TRUE(lcd->lcd);
  ASSERT_EQ(lcd->coverage.size(), 3u * lcd->width * lcd->height);
  int differing = 0;
  for (size_t i = 0; i < lcd->coverage.size(); i += 3) {
    const int low = std::min({lcd->coverage[i], lcd->coverage[i + 1], lcd->coverage[i + 2]});
    const int high = std::max({lcd->coverage[i], lcd->coverage[i + 1], lcd->coverage[i + 2]});
    if (high - low > 32) ++differing;
  }
  EXPECT_GT(differing, 4);
  // The filter spreads coverage without adding or losing ink.
  EXPECT_NEAR(Ink(*lcd) / 3.0, Ink(*grey), 0.1 * Ink(*grey));
  EXPECT_EQ(cache.Get(font, 'o', m, 2, GlyphCoverage::kLcd), lcd);
}

// A name table naming the font family `family` (Windows Unicode, English).
std::string NameTable(const std::string& family) {
  std::string table("\0\0\0\1\0\x12\0\3\0\1\x04\x09\0\1", 14);
  const size_t length = 2 * family.size();
  table.push_back(static_cast<char>(length >> 8));
  table.push_back(static_cast<char>(length & 0xFF));
  table.append("\0\0", 2);
  for (char c : family) {
    table.push_back('\0');
    table.push_back(c);
  }
  return table;
}

TEST(GlyphCacheTest, FontsWithBrokenOrTrickyHintingStillDraw) {
  // SVTCA[y]; PUSHB[0] 0; PUSHW[0] 1920; SCFS: moves the glyph's first point 30 pixels up.
  const std::string kMovePoint("\x00\xB0\x00\xB8\x07\x80\x48", 7);
  const struct {
    const char* name;
    font::TrueTypeBuilder program;
    // -1: either way.
    int hinted;
    bool whole_square;
  } kCases[] = {
      {"failing font and control value programs, point-moving glyph program",
       font::TrueTypeBuilder(3)
           .Table("fpgm", std::string("\x28\x28", 2))
           .Table("prep", std::string("\x2B", 1))
           .GlyphInstructions(kMovePoint),
       -1, true},
      // FreeType runs the bytecode of the fonts it knows as tricky in every mode.
      {"tricky font", font::TrueTypeBuilder(3).Table("name", NameTable("MingLiU")), 1, true},
      {"tricky font whose bytecode throws a point off",
       font::TrueTypeBuilder(3).Table("name", NameTable("MingLiU")).GlyphInstructions(kMovePoint),
       0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    font::TrueTypeBuilder program = c.program;
    program.Cmap({3, 0, {{0xF041, 1}}});
    FontFixture fixture;
    auto font = fixture.LoadSymbolicTrueType(program.Build());
    GlyphCache cache;
    // The glyph is a square of 50 units: 6 by 6 pixels at 120 pixels per em.
    const GlyphMask* mask =
        cache.Get(font, 'A', geom::Matrix(0.12f, 0, 0, -0.12f, 0, 0), 0, GlyphCoverage::kGrey);
    ASSERT_NE(mask, nullptr);
    if (c.hinted >= 0) EXPECT_EQ(mask->hinted, c.hinted == 1);
    EXPECT_GT(Ink(*mask), 12 * 255);
    if (c.whole_square) {
      EXPECT_LE(mask->height, 6 + 3);  // with the one-pixel margins
      EXPECT_NEAR(Ink(*mask), 36 * 255, 6 * 255);
    }
  }
}

}  // namespace
}  // namespace engine::render
