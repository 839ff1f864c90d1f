// Hinted glyph outlines: vertical edges of small glyphs land on the pixel grid, horizontal
// shapes stay where the unhinted outline has them, and broken hinting bytecode never yields
// an outline that strays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/font/font.h"
#include "tests/engine/font/font_fixture.h"
#include "tests/engine/font/truetype_builder.h"

namespace engine::font {
namespace {

// Distance of `v` (glyph units) at `ppem` pixels per em from the nearest whole pixel.
float OffGrid(float v, float ppem) {
  const float pixels = v * ppem / 1000;
  return std::fabs(pixels - std::round(pixels));
}

bool SamePoints(const geom::Path& a, const geom::Path& b) {
  if (a.points().size() != b.points().size()) return false;
  for (size_t i = 0; i < a.points().size(); ++i) {
    if (a.points()[i].x != b.points()[i].x || a.points()[i].y != b.points()[i].y) return false;
  }
  return true;
}

struct FontCase {
  const char* name;
  std::string font_dict;
  std::string descriptor;
  std::string stream_dict;
  std::string program;
};

std::shared_ptr<const Font> LoadCase(FontFixture& fixture, const FontCase& c) {
  fixture.Object(10, c.font_dict);
  if (!c.descriptor.empty()) fixture.Object(11, c.descriptor);
  if (!c.program.empty()) fixture.Stream(12, c.stream_dict, c.program);
  return fixture.Load(10);
}

TEST(HintedOutlineTest, SmallGlyphSnapsVerticallyAndKeepsHorizontalShape) {
  const std::string type1 = ReadFile(std::string(kUrwType1) + "NimbusSans-Regular.t1");
  const std::string otf = ReadFile(std::string(kUrwOpenType) + "NimbusRoman-Regular.otf");
  ASSERT_FALSE(type1.empty());
  ASSERT_FALSE(otf.empty());
  const FontCase kCases[] = {
      {"embedded Type 1",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Sans /FontDescriptor 11 0 R >>",
       "<< /Type /FontDescriptor /Flags 32 /FontFile 12 0 R >>", "/Length1 1 /Length2 2 /Length3 0",
       type1},
      {"embedded OpenType",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Serif /FontDescriptor 11 0 R >>",
       "<< /Type /FontDescriptor /Flags 32 /FontFile3 12 0 R >>", "/Subtype /OpenType", otf},
      {"substituted Helvetica", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "", "",
       ""},
  };
  // 10.5 pixels per em puts the unhinted cap height and x-height between pixel rows.
  const float kPpem = 10.5f;
  for (const FontCase& c : kCases) {
    FontFixture fixture;
    std::shared_ptr<const Font> font = LoadCase(fixture, c);
    for (uint32_t code : {'H', 'x'}) {
      SCOPED_TRACE(std::string(c.name) + " " + static_cast<char>(code));
      const geom::Path* plain = font->GlyphOutline(code);
      ASSERT_NE(plain, nullptr);
      const float width = font->Width(code);
      std::unique_ptr<geom::Path> hinted = font->HintedGlyphOutline(code, kPpem, kPpem);
      ASSERT_NE(hinted, nullptr);
      const geom::Rect a = plain->Bounds(), b = hinted->Bounds();
      EXPECT_FALSE(SamePoints(*plain, *hinted));
      EXPECT_LT(OffGrid(b.top, kPpem), 0.05f);
      EXPECT_LT(OffGrid(b.bottom, kPpem), 0.05f);
      EXPECT_NEAR(a.left, b.left, 500 / kPpem);
      EXPECT_NEAR(a.right, b.right, 500 / kPpem);
      // Advances stay the PDF's.
      EXPECT_EQ(font->Width(code), width);
    }
  }
}

TEST(HintedOutlineTest, HintingAtAnotherSizeLeavesUnhintedOutlinesAlone) {
  FontFixture fixture;
  std::shared_ptr<const Font> font =
      fixture.Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>").Load(10);
  const geom::Path before = *font->GlyphOutline('e');
  ASSERT_NE(font->HintedGlyphOutline('e', 9, 9), nullptr);
  ASSERT_NE(font->HintedGlyphOutline('o', 14, 12), nullptr);
  // A glyph first loaded after hinting comes out at the font's own unit size.
  const geom::Path* later = font->GlyphOutline('a');
  ASSERT_NE(later, nullptr);
  EXPECT_GT(later->Bounds().top, 400);
  EXPECT_EQ(font->GlyphOutline('e')->points().size(), before.points().size());
}

// A TrueType program whose hinting bytecode fails or throws points far off: the hinted
// outline is refused or stays close to the glyph.
TEST(HintedOutlineTest, BrokenTrueTypeBytecodeDoesNotBreakTheGlyph) {
  const struct {
    const char* name;
    TrueTypeBuilder program;
  } kCases[] = {
      {"undefined opcode in the font program",
       TrueTypeBuilder(3).Table("fpgm", std::string("\x28\x28", 2))},
      {"stack underflow in the control value program",
       TrueTypeBuilder(3).Table("prep", std::string("\x2B", 1))},
      {"glyph program moving a point 30 pixels up",
       // SVTCA[y]; PUSHB[0] 0; PUSHW[0] 1920; SCFS
       TrueTypeBuilder(3).GlyphInstructions(std::string("\x00\xB0\x00\xB8\x07\x80\x48", 7))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TrueTypeBuilder program = c.program;
    program.Cmap({3, 0, {{0xF041, 1}}});
    FontFixture fixture;
    std::shared_ptr<const Font> font = fixture.LoadSymbolicTrueType(program.Build());
    const geom::Path* plain = font->GlyphOutline('A');
    ASSERT_NE(plain, nullptr);
    std::unique_ptr<geom::Path> hinted = font->HintedGlyphOutline('A', 100, 100);
    if (hinted) {
      const geom::Rect a = plain->Bounds(), b = hinted->Bounds();
      EXPECT_NEAR(a.left, b.left, 10);
      EXPECT_NEAR(a.right, b.right, 10);
      EXPECT_NEAR(a.bottom, b.bottom, 10);
      EXPECT_NEAR(a.top, b.top, 10);
    }
  }
}

}  // namespace
}  // namespace engine::font
