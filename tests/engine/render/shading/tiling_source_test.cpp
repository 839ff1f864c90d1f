// Tiling patterns: cells repeating under scaling, rotation and skew, gaps between cells,
// uncoloured patterns, malformed dictionaries and oversized cells.
#include "engine/render/shading/tiling_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/render/shading/shading_test_support.h"

namespace engine::render {
namespace {

// A cell renderer that paints pattern space [0, 5] x [0, 5] red (the lower-left quarter of
// a 10-unit cell), by mapping each bitmap pixel centre back into pattern space.
struct QuarterCell {
  // Counts cell renders, so a test can tell whether the source rendered its cell once when it was
  // made, or never.
  int calls = 0;
  // Size of the last raster the source asked the cell to paint, which the bound tests compare with
  // their caps.
  int width = 0, height = 0;
  // Every pixel centre goes through the inverse of the pattern-to-bitmap matrix, so the painted
  // quarter lands wherever the source placed and scaled the cell in its raster.
  bool operator()(Bitmap& target, const geom::Matrix& pattern_to_bitmap) {
    ++calls;
    width = target.width();
    height = target.height();
    const geom::Matrix back = pattern_to_bitmap.Inverse();
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const geom::Point p = back.Apply({x + 0.5f, y + 0.5f});
        if (p.x >= 0 && p.x < 5 && p.y >= 0 && p.y < 5) {
          // Pixels are four bytes in B, G, R, A order, so 0, 0, 255, 255 is opaque red; pixels
          // outside the quarter keep whatever the source cleared them to.
          uint8_t* pixel = target.row(y) + 4 * x;
          pixel[0] = 0;
          pixel[1] = 0;
          pixel[2] = 255;
          pixel[3] = 255;
        }
      }
    }
    // Returning false instead makes the whole source fail; see the refuse lambda below.
    return true;
  }
};

// Rgba is R, G, B, A; kNone is fully transparent, which is what the gaps and the other three
// quarters of a cell show.
const Rgba kRed = {255, 0, 0, 255};
const Rgba kNone = {0, 0, 0, 0};

class TilingSourceTest : public ::testing::Test {
 protected:
  // Builds a pattern stream with empty content, because the test's renderer draws the cell
  // instead; entries supply PaintType, BBox, the steps and any Matrix.
  QPDFObjectHandle Pattern(const std::string& entries) {
    return doc_.Stream("<< /PatternType 1 /TilingType 1 " + entries + " >>", "");
  }

  ShadingTestDocument doc_;
};

TEST_F(TilingSourceTest, CellsRepeatAtTheirSteps) {
  struct Case {
    const char* entries;
    geom::Matrix base;
    int x, y;
    Rgba expected;
  };
  const char* plain = "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10";
  const char* gaps = "/PaintType 1 /BBox [0 0 10 10] /XStep 15 /YStep 20";
  const char* scaled = "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [2 0 0 2 3 0]";
  // With plain, pixel (12, 13) has centre (12.5, 13.5), which is 2.5 and 3.5 past a cell origin,
  // so it is red; (-8, -7) wraps to the same place. With gaps, x = 12.5 falls in the 10 to 15 gap.
  // With scaled, device x = 2u + 3, so (12, 9) maps to (4.75, 4.75), red, and (14, 9) maps to u =
  // 5.25, outside the quarter. Moving the base up 5 puts (4, 4) at v = -0.25, the top of the cell
  // below.
  const Case cases[] = {
      {plain, geom::Matrix(), 2, 2, kRed},
      {plain, geom::Matrix(), 7, 2, kNone},
      {plain, geom::Matrix(), 12, 13, kRed},
      {plain, geom::Matrix(), -8, -7, kRed},
      {plain, geom::Matrix(), 17, 3, kNone},
      {plain, geom::Matrix(), 1003, 504, kRed},
      {gaps, geom::Matrix(), 16, 2, kRed},
      {gaps, geom::Matrix(), 12, 2, kNone},
      {gaps, geom::Matrix(), 2, 21, kRed},
      {gaps, geom::Matrix(), 2, 12, kNone},
      {scaled, geom::Matrix(), 12, 9, kRed},
      {scaled, geom::Matrix(), 14, 9, kNone},
      {scaled, geom::Matrix(), 24, 22, kRed},
      {scaled, geom::Matrix(1, 0, 0, 1, 0, 5), 4, 4, kNone},
      {scaled, geom::Matrix(1, 0, 0, 1, 0, 5), 4, 6, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entries) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    QuarterCell cell;
    auto source =
        MakeTilingSource(Pattern(c.entries), c.base, {-100, -100, 2000, 2000}, 0, std::ref(cell));
    ASSERT_NE(source, nullptr);
    // The cell is rendered once while the source is made, before any pixel is read.
    EXPECT_EQ(cell.calls, 1);
    const Rgba actual = PixelAt(*source, c.x, c.y);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

// Under rotation and skew every device pixel shows what its centre maps to in the cell
// lattice, away from cell edges (where the cell raster decides).
TEST_F(TilingSourceTest, TilesLineUpUnderRotationAndSkew) {
  const double angle = 0.5;
  // A rotation by 0.5 radians scaled by 3 and moved, a skew, and a y flip moved up 300 so the page
  // stays inside the area.
  const geom::Matrix bases[] = {
      geom::Matrix(std::cos(angle) * 3, std::sin(angle) * 3, -std::sin(angle) * 3,
                   std::cos(angle) * 3, 40, -7),
      geom::Matrix(2, 0, 1.5f, 2, 0, 0),
      geom::Matrix(1.5f, 0, 0, -1.5f, 0, 300),
  };
  for (const geom::Matrix& base : bases) {
    QuarterCell cell;
    auto source = MakeTilingSource(Pattern("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10"),
                                   base, {0, 0, 300, 300}, 0, std::ref(cell));
    ASSERT_NE(source, nullptr);
    const geom::Matrix back = base.Inverse();
    int checked = 0;
    for (int y = 0; y < 300; y += 7) {
      for (int x = 0; x < 300; x += 5) {
        const geom::Point p = back.Apply({x + 0.5f, y + 0.5f});
        // Wraps pattern coordinates into [0, 10) with floor, so negative values wrap too: p.x = -3
        // gives 7.
        const double u = p.x - 10 * std::floor(p.x / 10), v = p.y - 10 * std::floor(p.y / 10);
        // Within half a pattern unit of a quarter boundary the raster's pixel grid decides the
        // colour, so those samples are skipped.
        const auto near_edge = [](double w) {
          return std::fabs(w) < 0.5 || std::fabs(w - 5) < 0.5 || std::fabs(w - 10) < 0.5;
        };
        if (near_edge(u) || near_edge(v)) continue;
        ++checked;
        const Rgba expected = u < 5 && v < 5 ? kRed : kNone;
        const Rgba actual = PixelAt(*source, x, y);
        EXPECT_TRUE(Near(actual, expected)) << x << "," << y << ": " << ToString(actual);
      }
    }
    // The grid holds 60 by 43 samples; more than 1000 surviving the edge skip shows the check was
    // not vacuous.
    EXPECT_GT(checked, 1000);
  }
}

TEST_F(TilingSourceTest, UncolouredPatternsPaintTheTint) {
  QuarterCell cell;
  auto source = MakeTilingSource(Pattern("/PaintType 2 /BBox [0 0 10 10] /XStep 10 /YStep 10"),
                                 geom::Matrix(), {0, 0, 100, 100}, 0x20C040, std::ref(cell));
  ASSERT_NE(source, nullptr);
  // (22, 33) lies in a cell's painted quarter, so it takes the tint rather than the red the cell
  // painted; (27, 33) lies in the empty part.
  EXPECT_TRUE(Near(PixelAt(*source, 22, 33), {0x20, 0xC0, 0x40, 255}));
  EXPECT_TRUE(Near(PixelAt(*source, 27, 33), kNone));
}

// A cell renderer that paints the whole bitmap one colour (BGRA).
struct SolidCell {
  // B, G, R, A, the same layout QuarterCell writes.
  uint8_t bgra[4];
  bool operator()(Bitmap& target, const geom::Matrix&) const {
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) std::memcpy(target.row(y) + 4 * x, bgra, 4);
    }
    return true;
  }
};

// A period of a few device pixels or less shows its average over each pixel, not whatever
// the pixel centres hit: a cell filling a quarter of its period covers a quarter of every
// pixel, at any phase, and about that under rotation, where a pixel's footprint holds no
// whole number of periods.
TEST_F(TilingSourceTest, TinyPeriodsAreAveragedOverEachPixel) {
  const double angle = 0.4;
  // A 1 by 1 cell inside a 2 by 2 period covers a quarter, alpha 64 of 255. At scale 0.25 a period
  // is half a pixel; at 0.05 it is a tenth of a pixel and rotated, so alpha gets a wider
  // tolerance. The last case's period is 2 by 1, so the cell covers half, alpha 128, in the blue
  // tint whatever the cell paints.
  const struct {
    const char* entries;
    geom::Matrix base;
    uint32_t tint;
    Rgba expected;
    int alpha_tolerance;
  } cases[] = {
      {"/PaintType 1 /BBox [0 0 1 1] /XStep 2 /YStep 2",
       geom::Matrix(0.25f, 0, 0, 0.25f, 0.17f, 0.3f),
       0,
       {255, 0, 0, 64},
       1},
      {"/PaintType 1 /BBox [0 0 1 1] /XStep 2 /YStep 2",
       geom::Matrix(std::cos(angle) * 0.05, std::sin(angle) * 0.05, -std::sin(angle) * 0.05,
                    std::cos(angle) * 0.05, 0, 0),
       0,
       {255, 0, 0, 64},
       12},
      {"/PaintType 2 /BBox [0 0 1 1] /XStep 2 /YStep 1",
       geom::Matrix(0.25f, 0, 0, 0.25f, 0, 0),
       0x0000FF,
       {0, 0, 255, 128},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    auto source = MakeTilingSource(Pattern(c.entries), c.base, {0, 0, 200, 200}, c.tint,
                                   SolidCell{{0, 0, 255, 255}});
    ASSERT_NE(source, nullptr);
    for (int y = 3; y < 200; y += 37) {
      std::vector<uint8_t> row(4 * 200);
      // Writes 200 pixels of row y from x = 0, four bytes each in R, G, B, A order; the colour
      // stays at full strength while alpha carries the coverage.
      source->Generate(0, y, 200, row.data());
      for (int x = 0; x < 200; ++x) {
        const uint8_t* p = &row[4 * x];
        ASSERT_TRUE(std::abs(p[0] - c.expected[0]) <= 3 && std::abs(p[1] - c.expected[1]) <= 3 &&
                    std::abs(p[2] - c.expected[2]) <= 3 &&
                    std::abs(p[3] - c.expected[3]) <= c.alpha_tolerance)
            << x << "," << y << ": " << ToString({p[0], p[1], p[2], p[3]});
      }
    }
  }
}

TEST_F(TilingSourceTest, MalformedPatternsAndFailedCellsGiveNull) {
  // In order: no BBox, a short BBox, a zero-width BBox, a zero XStep, no YStep, an unknown
  // PaintType, no PaintType, and a singular Matrix.
  const char* cases[] = {
      "/PaintType 1 /XStep 10 /YStep 10",
      "/PaintType 1 /BBox [0 0 10] /XStep 10 /YStep 10",
      "/PaintType 1 /BBox [0 0 0 10] /XStep 10 /YStep 10",
      "/PaintType 1 /BBox [0 0 10 10] /XStep 0 /YStep 10",
      "/PaintType 1 /BBox [0 0 10 10] /XStep 10",
      "/PaintType 3 /BBox [0 0 10 10] /XStep 10 /YStep 10",
      "/BBox [0 0 10 10] /XStep 10 /YStep 10",
      "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [0 0 0 0 0 0]",
  };
  for (const char* entries : cases) {
    SCOPED_TRACE(entries);
    QuarterCell cell;
    EXPECT_EQ(MakeTilingSource(Pattern(entries), geom::Matrix(), {0, 0, 50, 50}, 0, std::ref(cell)),
              nullptr);
  }
  const char* good = "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10";
  // A cell renderer that reports failure makes the whole source fail.
  auto refuse = [](Bitmap&, const geom::Matrix&) { return false; };
  EXPECT_EQ(MakeTilingSource(Pattern(good), geom::Matrix(), {0, 0, 50, 50}, 0, refuse), nullptr);
  QuarterCell cell;
  // A bare dictionary, not a stream, is refused as well.
  EXPECT_EQ(MakeTilingSource(QPDFObjectHandle::parse("<< /PatternType 1 /PaintType 1 /BBox [0 0 "
                                                     "10 10] /XStep 10 /YStep 10 >>"),
                             geom::Matrix(), {0, 0, 50, 50}, 0, std::ref(cell)),
            nullptr);
  // The source refused this one before the cell was ever rendered.
  EXPECT_EQ(cell.calls, 0);
}

TEST_F(TilingSourceTest, CellRastersAreBounded) {
  struct Case {
    const char* entries;
    geom::Matrix base;
    geom::IntRect area;
    int max_width, max_height;
  };
  // The first cap allows one pixel beyond the 800 by 600 area. In the second case each cell is
  // 10000 pixels wide across a 100000-pixel area, so the raster must be coarser than the device to
  // fit the cap.
  const Case cases[] = {
      // One huge cell: only the visible part is rendered.
      {"/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
       geom::Matrix(1e4f, 0, 0, 1e4f, 0, 0),
       {0, 0, 800, 600},
       801,
       601},
      // Many huge cells: rendered coarser, within the pixel cap.
      {"/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
       geom::Matrix(1e3f, 0, 0, 1e3f, 0, 0),
       {0, 0, 100000, 100000},
       4100,
       4100},
      // Cells far smaller than a pixel, averaged over each pixel: rendered finer than the
      // device, within a smaller cap.
      {"/PaintType 1 /BBox [0 0 10 10] /XStep 0.000001 /YStep 0.000001",
       geom::Matrix(1e-6f, 0, 0, 1e-6f, 0, 0),
       {0, 0, 1000, 1000},
       513,
       513},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    QuarterCell cell;
    auto source = MakeTilingSource(Pattern(c.entries), c.base, c.area, 0, std::ref(cell));
    ASSERT_NE(source, nullptr);
    // Only the raster size is checked here, through what the cell saw.
    EXPECT_LE(cell.width, c.max_width);
    EXPECT_LE(cell.height, c.max_height);
    // A row is also generated after creation, but its pixels are not checked.
    std::vector<uint8_t> row(4 * 1000);
    source->Generate(c.area.left, c.area.top + 1, 1000, row.data());
  }
}

}  // namespace
}  // namespace engine::render
