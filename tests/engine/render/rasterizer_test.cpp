// Fills, strokes, clips and compositing into the four bitmap formats, driven below the page
// layer: rasterizer, clip region, span painter and bitmap canvas.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/bitmap_canvas.h"
#include "engine/render/clip_region.h"
#include "engine/render/rasterizer.h"
#include "engine/render/span_painter.h"

namespace engine::render {
namespace {

using geom::FillRule;
using geom::IntRect;
using geom::Matrix;
using geom::Path;

Path Rect(float x, float y, float w, float h) {
  Path path;
  path.AppendRect(x, y, w, h);
  return path;
}

struct Target {
  explicit Target(int format, int width = 20, int height = 20, bool rgb = false, bool gray = false)
      : bitmap(Bitmap::Create(width, height, format, nullptr, 0)), canvas(*bitmap, rgb, gray) {}
  IntRect all() const { return {0, 0, bitmap->width(), bitmap->height()}; }
  const uint8_t* at(int x, int y) const { return bitmap->row(y) + x * bitmap->bytes_per_pixel(); }
  void Fill(const Path& path, Rgba color, FillRule rule = FillRule::kNonZero,
            const ClipRegion* clip = nullptr, bool aa = true) {
    ClipRegion whole(all());
    const ClipRegion& region = clip ? *clip : whole;
    Rasterizer rasterizer(region.box(), aa);
    rasterizer.SetFillRule(rule);
    if (!rasterizer.AddFill(path, Matrix())) return;
    Paint paint;
    paint.color = color;
    SpanPainter(canvas, region, paint).Fill(rasterizer);
  }
  void Stroke(const Path& path, const page::LineState& line, Rgba color,
              const Matrix& m = Matrix()) {
    ClipRegion region(all());
    Rasterizer rasterizer(region.box(), true);
    if (!rasterizer.AddStroke(path, m, line)) return;
    Paint paint;
    paint.color = color;
    SpanPainter(canvas, region, paint).Fill(rasterizer);
  }
  std::unique_ptr<Bitmap> bitmap;
  BitmapCanvas canvas;
};

constexpr Rgba kRed{255, 0, 0, 255};

TEST(RasterizerTest, OpaqueFillInEveryFormatAndOrder) {
  struct Case {
    int format;
    bool rgb;
    bool gray;
    std::vector<uint8_t> pixel;
  };
  const Case cases[] = {
      {1, false, false, {76}},
      {2, false, false, {0, 0, 255}},
      {2, true, false, {255, 0, 0}},
      {2, false, true, {76, 76, 76}},
      {3, false, false, {0, 0, 255, 255}},
      {3, true, false, {255, 0, 0, 255}},
      {4, false, false, {0, 0, 255, 255}},
      {4, true, false, {255, 0, 0, 255}},
      {4, false, true, {76, 76, 76, 255}},
  };
  for (const Case& c : cases) {
    Target t(c.format, 20, 20, c.rgb, c.gray);
    t.Fill(Rect(5, 5, 10, 10), kRed);
    for (size_t i = 0; i < c.pixel.size(); ++i) {
      EXPECT_EQ(t.at(10, 10)[i], c.pixel[i]) << "format " << c.format << " byte " << i;
      // Pixels outside the shape keep their (zero) bytes, alpha included.
      EXPECT_EQ(t.at(2, 2)[i], 0) << "format " << c.format;
    }
  }
}

TEST(RasterizerTest, SpanCoversPaintExactlyTheirPixels) {
  // Covered pixels between runs of zero coverage of every length around a word of eight.
  std::vector<uint8_t> covers(40, 0);
  for (int x : {0, 9, 10, 19, 28, 37, 39}) covers[x] = x % 2 ? 255 : 128;
  for (int format : {1, 2, 3, 4}) {
    Target t(format, 40, 1);
    t.canvas.PaintColor(0, 0, 40, covers.data(), kRed, page::BlendMode::kNormal);
    for (int x = 0; x < 40; ++x) {
      const bool painted = t.at(x, 0)[0] != 0 || t.at(x, 0)[format == 1 ? 0 : 2] != 0;
      EXPECT_EQ(painted, covers[x] != 0) << "format " << format << " pixel " << x;
    }
  }
}

TEST(RasterizerTest, UnpaintedPixelsKeepTheirBytes) {
  std::vector<uint8_t> memory(20 * 20 * 4, 0x5A);
  std::unique_ptr<Bitmap> bitmap = Bitmap::Create(20, 20, 4, memory.data(), 0);
  BitmapCanvas canvas(*bitmap, false, false);
  ClipRegion region({0, 0, 20, 20});
  Rasterizer rasterizer(region.box(), true);
  rasterizer.AddFill(Rect(5, 5, 5, 5), Matrix());
  Paint paint;
  paint.color = kRed;
  SpanPainter(canvas, region, paint).Fill(rasterizer);
  EXPECT_EQ(memory[(2 * 20 + 2) * 4 + 3], 0x5A);
  EXPECT_EQ(memory[(19 * 20 + 19) * 4], 0x5A);
  EXPECT_EQ(memory[(7 * 20 + 7) * 4 + 2], 255);
}

TEST(RasterizerTest, StraightAlphaCompositingInFormat4) {
  Target t(4);
  t.Fill(Rect(0, 0, 20, 20), Rgba{0, 0, 255, 128});
  EXPECT_EQ(t.at(3, 3)[0], 255);
  EXPECT_EQ(t.at(3, 3)[3], 128);
  t.Fill(Rect(0, 0, 20, 20), Rgba{255, 0, 0, 128});
  // Half red over half blue: alpha 192, red weighted twice as strongly as blue.
  EXPECT_NEAR(t.at(3, 3)[3], 192, 1);
  EXPECT_NEAR(t.at(3, 3)[2], 170, 2);
  EXPECT_NEAR(t.at(3, 3)[0], 85, 2);
}

TEST(RasterizerTest, FillRules) {
  // A square with a hole drawn in the same direction: non-zero fills the hole, even-odd not.
  Path path = Rect(2, 2, 16, 16);
  path.Append(Rect(6, 6, 8, 8), Matrix());
  Target nonzero(1), evenodd(1);
  nonzero.Fill(path, Rgba{255, 255, 255, 255}, FillRule::kNonZero);
  evenodd.Fill(path, Rgba{255, 255, 255, 255}, FillRule::kEvenOdd);
  EXPECT_EQ(nonzero.at(10, 10)[0], 255);
  EXPECT_EQ(evenodd.at(10, 10)[0], 0);
  EXPECT_EQ(evenodd.at(4, 4)[0], 255);
}

TEST(RasterizerTest, AliasedFillHasNoPartialCoverage) {
  Target t(1);
  t.Fill(Rect(2.3f, 2.3f, 10.4f, 10.4f), Rgba{255, 255, 255, 255}, FillRule::kNonZero, nullptr,
         false);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int v = t.at(x, y)[0];
      EXPECT_TRUE(v == 0 || v == 255) << x << "," << y << " = " << v;
    }
  }
}

TEST(RasterizerTest, ClipRectangleAndPath) {
  const ClipRegion all({0, 0, 20, 20});
  const ClipRegion rect = all.IntersectPath(Rect(0, 0, 10, 20), Matrix(), FillRule::kNonZero, true);
  EXPECT_FALSE(rect.has_mask());
  EXPECT_EQ(rect.box().right, 10);
  Path triangle;
  triangle.MoveTo({0, 0});
  triangle.LineTo({20, 0});
  triangle.LineTo({0, 20});
  triangle.Close();
  const ClipRegion both = rect.IntersectPath(triangle, Matrix(), FillRule::kNonZero, true);
  EXPECT_TRUE(both.has_mask());
  Target t(1);
  t.Fill(Rect(0, 0, 20, 20), Rgba{255, 255, 255, 255}, FillRule::kNonZero, &both);
  EXPECT_EQ(t.at(2, 2)[0], 255);  // inside both
  EXPECT_EQ(t.at(15, 2)[0], 0);   // outside the rectangle
  EXPECT_EQ(t.at(8, 18)[0], 0);   // outside the triangle
  // An empty intersection paints nothing.
  const ClipRegion none = rect.IntersectPath(Rect(15, 0, 5, 5), Matrix(), FillRule::kNonZero, true);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(RasterizerTest, StrokeWidthCapsAndDashes) {
  Path line;
  line.MoveTo({2, 10});
  line.LineTo({18, 10});
  page::LineState state;
  state.width = 4;
  Target butt(1);
  butt.Stroke(line, state, Rgba{255, 255, 255, 255});
  EXPECT_EQ(butt.at(10, 8)[0], 255);
  EXPECT_EQ(butt.at(10, 12)[0], 0);
  EXPECT_EQ(butt.at(1, 10)[0], 0);
  state.cap = 2;  // square caps reach half the width past the ends
  Target square(1);
  square.Stroke(line, state, Rgba{255, 255, 255, 255});
  EXPECT_EQ(square.at(1, 10)[0], 255);

  // Width in user space: a scale of 2 doubles it.
  Target scaled(1, 40, 40);
  state.cap = 0;
  scaled.Stroke(line, state, Rgba{255, 255, 255, 255}, Matrix(2, 0, 0, 2, 0, 0));
  EXPECT_EQ(scaled.at(20, 17)[0], 255);
  EXPECT_EQ(scaled.at(20, 24)[0], 0);

  page::LineState dashed;
  dashed.width = 2;
  dashed.dash = {4, 4};
  Target dash(1);
  dash.Stroke(line, dashed, Rgba{255, 255, 255, 255});
  EXPECT_EQ(dash.at(4, 10)[0], 255);
  EXPECT_EQ(dash.at(8, 10)[0], 0);
  dashed.dash_phase = 4;
  Target phase(1);
  phase.Stroke(line, dashed, Rgba{255, 255, 255, 255});
  EXPECT_EQ(phase.at(4, 10)[0], 0);
  EXPECT_EQ(phase.at(8, 10)[0], 255);
  // An all-zero dash array strokes solid.
  dashed.dash = {0, 0};
  Target zeros(1);
  zeros.Stroke(line, dashed, Rgba{255, 255, 255, 255});
  EXPECT_EQ(zeros.at(8, 10)[0], 255);
}

// The ink a stroke leaves in a one-channel target, in pixels.
double InkArea(const Target& t) {
  double ink = 0;
  for (int y = 0; y < t.bitmap->height(); ++y) {
    for (int x = 0; x < t.bitmap->width(); ++x) ink += t.at(x, y)[0] / 255.0;
  }
  return ink;
}

TEST(RasterizerTest, ZeroLengthSubpathsPaintCapsOnly) {
  Path line_to_itself;
  line_to_itself.MoveTo({10, 10});
  line_to_itself.LineTo({10, 10});
  Path closed_point;
  closed_point.MoveTo({10, 10});
  closed_point.Close();
  Path curve_to_itself;
  curve_to_itself.MoveTo({10, 10});
  curve_to_itself.CubicTo({10, 10}, {10, 10}, {10, 10});
  Path lone_move;
  lone_move.MoveTo({10, 10});
  struct Case {
    const char* name;
    const Path* path;
    int cap;
    Matrix m;
    double area;
  };
  const double kRoundDot = M_PI * 3 * 3;
  const Case cases[] = {
      {"round", &line_to_itself, 1, Matrix(), kRoundDot},
      {"square", &line_to_itself, 2, Matrix(), 36},
      {"butt", &line_to_itself, 0, Matrix(), 0},
      {"closed point, round", &closed_point, 1, Matrix(), kRoundDot},
      {"closed point, square", &closed_point, 2, Matrix(), 36},
      {"closed point, butt", &closed_point, 0, Matrix(), 0},
      {"curve, round", &curve_to_itself, 1, Matrix(), kRoundDot},
      {"a move alone", &lone_move, 1, Matrix(), 0},
      // Stretched in x: the width is in user space, an ellipse and a 12 by 6 rectangle.
      {"stretched round", &line_to_itself, 1, Matrix(2, 0, 0, 1, -10, 0), 2 * kRoundDot},
      {"stretched square", &line_to_itself, 2, Matrix(2, 0, 0, 1, -10, 0), 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page::LineState state;
    state.width = 6;
    state.cap = c.cap;
    Target t(1);
    t.Stroke(*c.path, state, Rgba{255, 255, 255, 255}, c.m);
    EXPECT_NEAR(InkArea(t), c.area, 1.0 + c.area * 0.04);
  }
}

TEST(RasterizerTest, SquareDotsFollowTheXAxisOfUserSpace) {
  Path dot;
  dot.MoveTo({0, 0});
  dot.LineTo({0, 0});
  page::LineState state;
  state.width = 6;
  state.cap = 2;
  // Turned by 45 degrees about (10, 10): a diamond, reaching 4.2 pixels along the device axes.
  const float c = std::sqrt(0.5f);
  Target turned(1);
  turned.Stroke(dot, state, Rgba{255, 255, 255, 255}, Matrix(c, c, -c, c, 10, 10));
  Target upright(1);
  upright.Stroke(dot, state, Rgba{255, 255, 255, 255}, Matrix(1, 0, 0, 1, 10, 10));
  // Pixel (13, 9) lies past the upright square's side but mostly inside the diamond; pixel
  // (12, 12) inside the square's corner but mostly past the diamond's edge.
  EXPECT_GE(turned.at(13, 9)[0], 150);
  EXPECT_LE(upright.at(13, 9)[0], 8);
  EXPECT_LE(turned.at(12, 12)[0], 32);
  EXPECT_EQ(upright.at(12, 12)[0], 255);
}

TEST(RasterizerTest, ZeroLengthDashesAreDots) {
  Path line;
  line.MoveTo({2, 10.5f});
  line.LineTo({18, 10.5f});
  page::LineState state;
  state.width = 2;
  state.dash = {0, 4};
  for (int cap : {0, 1, 2}) {
    SCOPED_TRACE(cap);
    state.cap = cap;
    Target t(1);
    t.Stroke(line, state, Rgba{255, 255, 255, 255});
    if (cap == 0) {
      EXPECT_EQ(InkArea(t), 0);
      continue;
    }
    // Dots of two pixels across at x = 2, 6, 10 and 14 (and at the very end, 18, or not),
    // apart from each other.
    for (int x : {6, 10, 14}) {
      EXPECT_GE(t.at(x, 10)[0], 200) << x;
      EXPECT_EQ(t.at(x - 2, 10)[0], 0) << x;
    }
    const double dot = cap == 1 ? M_PI : 4.0;
    EXPECT_GE(InkArea(t), 3.4 * dot);
    EXPECT_LE(InkArea(t), 5.2 * dot);
  }
}

TEST(RasterizerTest, ThinAndZeroWidthLinesStayVisible) {
  Path line;
  line.MoveTo({2, 10.5f});
  line.LineTo({18, 10.5f});
  for (float width : {0.0f, 0.01f, -3.0f}) {
    page::LineState state;
    state.width = width;
    Target t(1);
    t.Stroke(line, state, Rgba{255, 255, 255, 255}, Matrix(0.5f, 0, 0, 0.5f, 5, 5));
    // One device pixel of ink in the column, split over the rows it straddles.
    int ink = 0;
    for (int y = 0; y < 20; ++y) ink += t.at(10, y)[0];
    EXPECT_GE(ink, 240) << "width " << width;
    EXPECT_LE(ink, 270) << "width " << width;
  }
}

TEST(RasterizerTest, DegeneratePathsDoNotHangOrCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Path bad;
  bad.MoveTo({0, 0});
  bad.LineTo({nan, 5});
  bad.LineTo({5, inf});
  Target t(4);
  t.Fill(bad, kRed);
  EXPECT_EQ(t.at(1, 1)[3], 0);

  // Huge coordinates and curves: clamped, still drawn where they cover the bitmap.
  Path huge;
  huge.MoveTo({-1e30f, -1e30f});
  huge.CubicTo({1e30f, -1e30f}, {1e30f, 1e30f}, {1e30f, 1e30f});
  huge.LineTo({-1e30f, 1e30f});
  huge.Close();
  t.Fill(huge, kRed);
  page::LineState line;
  line.width = 1e30f;
  t.Stroke(huge, line, kRed);

  // Millions of segments, and a dash pattern far too fine for its line.
  const auto start = std::chrono::steady_clock::now();
  Path many;
  many.MoveTo({0, 0});
  for (int i = 0; i < 2000000; ++i) many.LineTo({static_cast<float>(i % 20), (i % 7) * 3.0f});
  t.Fill(many, kRed);
  Path long_line;
  long_line.MoveTo({0, 5});
  long_line.LineTo({1e7f, 5});
  page::LineState fine;
  fine.dash = {1e-6f, 1e-6f};
  t.Stroke(long_line, fine, kRed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// The coverage runs of a rasterizer as (y, x, len, covers...) numbers.
std::vector<int> Runs(Rasterizer& rasterizer) {
  std::vector<int> runs;
  rasterizer.Sweep([&](int y, int x, int len, const uint8_t* covers) {
    runs.insert(runs.end(), {y, x, len});
    for (int i = 0; i < len; ++i) runs.push_back(covers ? covers[i] : 256);
  });
  return runs;
}

TEST(RasterizerTest, FillsWithinTheirBoxNeedNoClipping) {
  Path curved;
  curved.MoveTo({1.3f, 2.7f});
  curved.CubicTo({9.1f, 0.5f}, {14.6f, 11.2f}, {6.2f, 13.9f});
  curved.LineTo({2.4f, 8.8f});
  curved.Close();
  const IntRect box{0, 0, 24, 16};
  for (bool aa : {true, false}) {
    Rasterizer clipped(box, aa);
    Rasterizer within(box, aa, Rasterizer::Paths::kFillsWithin);
    ASSERT_TRUE(clipped.AddFill(curved, Matrix(1.5f, 0.2f, -0.1f, 0.9f, 0.25f, 0)));
    ASSERT_TRUE(within.AddFill(curved, Matrix(1.5f, 0.2f, -0.1f, 0.9f, 0.25f, 0)));
    const std::vector<int> runs = Runs(within);
    EXPECT_FALSE(runs.empty());
    EXPECT_EQ(runs, Runs(clipped));
  }

  // A point beyond the box, a box beyond the integer range of device coordinates, and any
  // stroke are refused.
  Rasterizer within(box, true, Rasterizer::Paths::kFillsWithin);
  EXPECT_FALSE(within.AddFill(curved, Matrix(1, 0, 0, 1, 10, 0)));
  EXPECT_FALSE(within.AddStroke(curved, Matrix(), page::LineState()));
  Rasterizer far({-(1 << 23), 0, 16, 15}, true, Rasterizer::Paths::kFillsWithin);
  EXPECT_FALSE(far.AddFill(curved, Matrix()));
  EXPECT_TRUE(Runs(within).empty());
}

}  // namespace
}  // namespace engine::render
