// Type 3 fonts: CharProcs by glyph name, FontMatrix-scaled widths and box, resources.
#include <gtest/gtest.h>

#include "tests/engine/font/font_fixture.h"

namespace engine::font {
namespace {

// The FontMatrix scale of 0.01 makes glyph-space widths 10 times larger in thousandths of text
// space. Example: Widths entry 60 gives 60 * 0.01 * 1000 = 600.
TEST(Type3FontTest, ProceduresAndScaledMetrics) {
  FontFixture fixture;
  fixture
      .Object(10,
              "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] "
              "/FontBBox [0 -10 50 80] /CharProcs << /square 11 0 R /dot 12 0 R >> "
              "/Encoding << /Type /Encoding /Differences [65 /square /dot /missing] >> "
              "/FirstChar 65 /LastChar 67 /Widths [60 30 40] /Resources << /Font << >> >> >>")
      .Stream(11, "", "60 0 d0 0 0 50 50 re f")
      .Stream(12, "", "30 0 0 0 10 10 d1 0 0 10 10 re f")
      .Object(13, "<< /Type /Font /Subtype /Type3 /FontMatrix [1 2 3] /CharProcs 5 >>");
  auto font = fixture.Load(10);
  EXPECT_TRUE(font->IsType3());
  EXPECT_FLOAT_EQ(font->Width('A'), 600);
  EXPECT_FLOAT_EQ(font->Width('B'), 300);
  // 'D' (68) lies past LastChar 67, so its width is 0.
  EXPECT_EQ(font->Width('D'), 0);
  EXPECT_FLOAT_EQ(font->FontMatrix().a, 0.01f);
  EXPECT_TRUE(font->CharProc('A').isStream());
  EXPECT_TRUE(font->CharProc('B').isStream());
  // 'C' is named /missing, which CharProcs lacks; 'Z' has no Differences entry at all.
  EXPECT_FALSE(font->CharProc('C').isInitialized());
  EXPECT_FALSE(font->CharProc('Z').isInitialized());
  EXPECT_TRUE(font->Resources().isDictionary());
  // FontBBox is scaled like the widths: -10 and 80 become -100 and 800.
  EXPECT_FLOAT_EQ(font->BBox().bottom, -100);
  EXPECT_FLOAT_EQ(font->BBox().top, 800);
  EXPECT_EQ(font->GlyphOutline('A'), nullptr);

  auto broken = fixture.Load(13);
  EXPECT_TRUE(broken->IsType3());
  // A three-element FontMatrix gives way to the 0.001 scale, and the non-dictionary CharProcs
  // yields no procedures.
  EXPECT_FLOAT_EQ(broken->FontMatrix().a, 0.001f);
  EXPECT_FALSE(broken->CharProc('A').isInitialized());
  EXPECT_EQ(broken->Width('A'), 0);
}

}  // namespace
}  // namespace engine::font
