// Function-based, axial and radial shadings: colours at chosen device pixels, Extend,
// Background and BBox, malformed dictionaries and extreme values.
#include "engine/render/shading/shading_source.h"
#include "engine/render/shading/pattern_source.h"
#include "engine/render/shading/shading_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/render/shading/shading_test_support.h"

namespace engine::render {
namespace {

// A type 2 function with N = 1 interpolates linearly from red at 0 to blue at 1, which RedToBlue
// reproduces.
const char kRedToBlue[] = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// The colour red-to-blue gives at s (clamped).
Rgba RedToBlue(double s) {
  // Clamping gives the end colours outside 0..1, so RedToBlue(-2) is pure red. RedToBlue(0.495)
  // rounds 128.775 and 126.225 to give (129, 0, 126).
  s = std::min(1.0, std::max(0.0, s));
  return {static_cast<int>(std::lround(255 * (1 - s))), 0, static_cast<int>(std::lround(255 * s)),
          255};
}

class ShadingSourceTest : public ::testing::Test {
 protected:
  // Parses the dictionary text directly, so only shadings without stream data can be built here.
  // Resources are null, and the area defaults to -200..200 on both axes.
  std::unique_ptr<PaintSource> Make(const std::string& dict, bool use_background = false,
                                    const geom::Matrix& to_device = geom::Matrix(),
                                    const geom::IntRect& area = {-200, -200, 200, 200}) {
    return MakeShadingSource(doc_.document(), QPDFObjectHandle::parse(dict),
                             QPDFObjectHandle::newNull(), to_device, use_background, area);
  }

  ShadingTestDocument doc_;
};

TEST_F(ShadingSourceTest, AxialRunsFromStartToEndAndExtendsOnlyWhenAsked) {
  struct Case {
    const char* extend;
    int x;
    Rgba expected;
  };
  // The axis runs from x = 0 to x = 100 and pixels are sampled at their centres, so pixel 49 has s
  // = 49.5 / 100 = 0.495. Outside 0..100 a pixel is transparent unless Extend is true on that
  // side, which repeats the end colour; pixel -150 reads pure red with [true true].
  const Case cases[] = {
      {"[false false]", 0, RedToBlue(0.005)},  {"[false false]", 49, RedToBlue(0.495)},
      {"[false false]", 99, RedToBlue(0.995)}, {"[false false]", -5, {0, 0, 0, 0}},
      {"[false false]", 110, {0, 0, 0, 0}},    {"[true false]", -5, RedToBlue(0)},
      {"[true false]", 110, {0, 0, 0, 0}},     {"[false true]", 110, RedToBlue(1)},
      {"[true true]", -150, RedToBlue(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extend) + " x=" + std::to_string(c.x));
    auto source = Make(std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                                   "/Function ") +
                       kRedToBlue + " /Extend " + c.extend + " >>");
    ASSERT_NE(source, nullptr);
    // The axis is horizontal, so the row chosen makes no difference.
    const Rgba actual = PixelAt(*source, c.x, 3);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

TEST_F(ShadingSourceTest, AxialFollowsTheShadingMatrixAndFunctionArrays) {
  // Three one-output functions, one per RGB channel, give the same colours as the red-to-blue
  // function: red falls from 1 to 0, green stays 0 and blue rises from 0 to 1.
  const std::string dict =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function [ "
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> ] /Domain [0 1] >>";
  struct Case {
    geom::Matrix to_device;
    int x, y;
    Rgba expected;
  };
  // With scale 2 the axis spans device x 0..200, so pixel 99 has s = 99.5 / 200. The quarter turn
  // sends shading (x, y) to device (-y, x), so pixel (-5,10) has centre y 10.5 and s = 0.105. The
  // shift of 50 makes device x 50 the axis start, where s = 0.005.
  const Case cases[] = {
      {geom::Matrix(2, 0, 0, 2, 0, 0), 99, 5, RedToBlue(99.5 / 200)},
      {geom::Matrix(2, 0, 0, 2, 0, 0), 199, 5, RedToBlue(1)},
      // Rotated a quarter turn: shading x runs down the device's y axis.
      {geom::Matrix(0, 1, -1, 0, 0, 0), -5, 10, RedToBlue(0.105)},
      {geom::Matrix(0, 1, -1, 0, 0, 0), -5, 90, RedToBlue(0.905)},
      {geom::Matrix(1, 0, 0, 1, 50, 0), 50, 0, RedToBlue(0.005)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    auto source = Make(dict, false, c.to_device);
    ASSERT_NE(source, nullptr);
    const Rgba actual = PixelAt(*source, c.x, c.y);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

// The largest s in the allowed range whose circle passes through (px, py), found by
// scanning s and bisecting sign changes; false when there is none.
bool RadialOracle(const double* k, bool extend0, bool extend1, double px, double py,
                  double* s_out) {
  // k holds x0, y0, r0, x1, y1, r1. f(s) is the squared distance from the point to the centre of
  // the circle at s, minus that circle's squared radius, so it is zero exactly when the circle
  // passes through the point. The scan runs from the high end down, so the first root it accepts
  // is the largest.
  auto f = [&](double s) {
    const double cx = k[0] + s * (k[3] - k[0]), cy = k[1] + s * (k[4] - k[1]);
    const double r = k[2] + s * (k[5] - k[2]);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) - r * r;
  };
  auto radius = [&](double s) { return k[2] + s * (k[5] - k[2]); };
  // An extended end widens the search to 60 on that side; otherwise the range is 0..1.
  const double high = extend1 ? 60 : 1, low = extend0 ? -60 : 0;
  // 24000 steps give a step of 1 / 24000 over 0..1, or 0.005 over -60..60.
  const int steps = 24000;
  double previous_s = high, previous_f = f(high);
  // A root exactly at high counts as f <= 0, which the sign-change test below cannot see, so it is
  // accepted here.
  if (previous_f == 0 && radius(high) >= 0) {
    *s_out = high;
    return true;
  }
  for (int i = 1; i <= steps; ++i) {
    const double s = high - (high - low) * i / steps;
    const double value = f(s);
    // f changes sign between s and the previous sample, so a root lies between them.
    if ((value <= 0) != (previous_f <= 0)) {
      double a = s, b = previous_s;
      // Sixty halvings shrink the bracket to the step width divided by 2^60.
      for (int j = 0; j < 60; ++j) {
        const double m = (a + b) / 2;
        // Keeps the half whose ends still have different signs.
        if ((f(m) <= 0) == (f(a) <= 0))
          a = m;
        else
          b = m;
      }
      // A circle of negative radius does not count, so the scan carries on to smaller s.
      if (radius((a + b) / 2) >= 0) {
        *s_out = (a + b) / 2;
        return true;
      }
    }
    previous_s = s;
    previous_f = value;
  }
  // No allowed circle passes through the point, so the expected pixel is transparent.
  return false;
}

TEST_F(ShadingSourceTest, RadialPaintsTheLargestCircleThroughEachPoint) {
  struct Case {
    const char* name;
    double coords[6];
    bool extend0, extend1;
  };
  // Concentric, equal, nested, focal-point and disjoint circles, with several Extend settings.
  const Case cases[] = {
      {"concentric from a point", {50, 50, 0, 50, 50, 50}, false, false},
      {"concentric extended", {50, 50, 0, 50, 50, 50}, true, true},
      {"tube of equal circles", {0, 0, 10, 100, 0, 10}, false, false},
      {"tube extended", {0, 0, 10, 100, 0, 10}, true, true},
      {"small circle inside a large one", {50, 50, 40, 60, 50, 10}, false, false},
      {"inside, extended", {50, 50, 40, 60, 50, 10}, true, true},
      {"cone from a focal point", {20, 30, 0, 60, 50, 30}, true, true},
      {"disjoint circles", {10, 10, 5, 90, 70, 20}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char dict[512];
    snprintf(dict, sizeof(dict),
             "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [%g %g %g %g %g %g] /Function %s "
             "/Extend [%s %s] >>",
             c.coords[0], c.coords[1], c.coords[2], c.coords[3], c.coords[4], c.coords[5],
             kRedToBlue, c.extend0 ? "true" : "false", c.extend1 ? "true" : "false");
    auto source = Make(dict);
    ASSERT_NE(source, nullptr);
    // An 18 by 18 grid from -30 to 123 in steps of 9, each pixel checked at its centre against the
    // oracle.
    for (int y = -30; y < 130; y += 9) {
      for (int x = -30; x < 130; x += 9) {
        double s;
        const Rgba expected = RadialOracle(c.coords, c.extend0, c.extend1, x + 0.5, y + 0.5, &s)
                                  ? RedToBlue(s)
                                  : Rgba{0, 0, 0, 0};
        const Rgba actual = PixelAt(*source, x, y);
        EXPECT_TRUE(Near(actual, expected))
            << x << "," << y << ": " << ToString(actual) << " expected " << ToString(expected);
      }
    }
  }
}

TEST_F(ShadingSourceTest, FunctionBasedMapsDomainThroughMatrix) {
  // The PostScript function pops its second input, so the gray level is the first input, and the
  // shading matrix maps the unit domain onto device 0..100. Pixel (25,10) has x = 25.5 / 100 =
  // 0.255, grey 65. Pixels outside the domain stay transparent, such as x = 150, y = -3, or x = 75
  // when the domain stops at 0.5.
  QPDFObjectHandle function =
      doc_.Stream("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >>", "{ pop }");
  struct Case {
    const char* domain;
    int x, y;
    Rgba expected;
  };
  const Case cases[] = {
      {"[0 1 0 1]", 25, 10, {65, 65, 65, 255}}, {"[0 1 0 1]", 90, 90, {231, 231, 231, 255}},
      {"[0 1 0 1]", 150, 10, {0, 0, 0, 0}},     {"[0 1 0 1]", 10, -3, {0, 0, 0, 0}},
      {"[0 0.5 0 1]", 75, 10, {0, 0, 0, 0}},    {"[0 0.5 0 1]", 45, 10, {116, 116, 116, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.x));
    QPDFObjectHandle dict = QPDFObjectHandle::parse(
        std::string("<< /ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] "
                    "/Domain ") +
        c.domain + " >>");
    // The function is a stream, which the text parser cannot produce, so it is attached after
    // parsing.
    dict.replaceKey("/Function", function);
    auto source = MakeShadingSource(doc_.document(), dict, QPDFObjectHandle::newNull(),
                                    geom::Matrix(), false, {-200, -200, 200, 200});
    ASSERT_NE(source, nullptr);
    const Rgba actual = PixelAt(*source, c.x, c.y);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

TEST_F(ShadingSourceTest, BackgroundFillsUncoveredPixelsOnlyForPatternsAndBBoxClips) {
  // The BBox [-10 0 50 10] limits painting to x -10..50 and y 0..10. Inside it, pixel -5 lies
  // before the axis start with no Extend, so it takes the green Background only when
  // use_background is set. Pixels at x = 70 or y = 12 fall outside the BBox and stay transparent
  // even with a background.
  const std::string dict = std::string(
                               "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                               "/Background [0 1 0] /BBox [-10 0 50 10] /Function ") +
                           kRedToBlue + " >>";
  struct Case {
    bool use_background;
    int x, y;
    Rgba expected;
  };
  const Case cases[] = {
      {true, -5, 5, {0, 255, 0, 255}}, {false, -5, 5, {0, 0, 0, 0}},
      {true, 20, 5, RedToBlue(0.205)}, {true, 70, 5, {0, 0, 0, 0}},
      {true, 20, 12, {0, 0, 0, 0}},    {false, 20, 5, RedToBlue(0.205)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.use_background) + " " + std::to_string(c.x));
    auto source = Make(dict, c.use_background);
    ASSERT_NE(source, nullptr);
    const Rgba actual = PixelAt(*source, c.x, c.y);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

// A shading object painted again reuses its colours, but a named colour space still
// resolves against the resources of each use.
TEST_F(ShadingSourceTest, RepeatedShadingsFollowTheirResources) {
  // An indirect object, so every use below passes the same shading.
  QPDFObjectHandle shading = doc_.document().qpdf().makeIndirectObject(QPDFObjectHandle::parse(
      std::string("<< /ShadingType 2 /ColorSpace /CS0 /Coords [0 0 100 0] /Function ") +
      kRedToBlue + " >>"));
  QPDFObjectHandle rgb = QPDFObjectHandle::parse("<< /ColorSpace << /CS0 /DeviceRGB >> >>");
  // Both palette entries are identical, so any index reads as the expected green.
  QPDFObjectHandle indexed = QPDFObjectHandle::parse(
      "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <00FF00 00FF00>] >> >>");
  struct Case {
    QPDFObjectHandle resources;
    Rgba expected;
  };
  // Alternating resources checks that colours made under one colour space are not reused under the
  // other.
  const Case cases[] = {{rgb, RedToBlue(0.005)},
                        {indexed, {0, 255, 0, 255}},
                        {rgb, RedToBlue(0.005)},
                        {indexed, {0, 255, 0, 255}}};
  for (const Case& c : cases) {
    auto source = MakeShadingSource(doc_.document(), shading, c.resources, geom::Matrix(), false,
                                    {0, 0, 100, 10});
    ASSERT_NE(source, nullptr);
    const Rgba actual = PixelAt(*source, 0, 5);
    EXPECT_TRUE(Near(actual, c.expected)) << ToString(actual);
  }
}

TEST_F(ShadingSourceTest, ManyShadingsKeepTheirRampsBoundedAndPaintTheSameAfterwards) {
  // Each shading has a function of its own, so each samples a ramp of its own (a thousand
  // pixels long, the largest kind); far more ramps than the cache keeps.
  std::vector<QPDFObjectHandle> shadings;
  for (int i = 0; i < 200; ++i) {
    // Starting red is i / 200, so shading 100 starts at red 0.5 and reads about 128.
    const std::string red = std::to_string(i / 200.0);
    shadings.push_back(doc_.document().qpdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1000 0] /Function "
        "<< /FunctionType 2 /Domain [0 1] /C0 [" +
        red + " 0 0] /C1 [0 0 1] /N 1 >> >>")));
  }
  auto paint = [&](const QPDFObjectHandle& shading) {
    auto source = MakeShadingSource(doc_.document(), shading, QPDFObjectHandle::newNull(),
                                    geom::Matrix(), false, {0, 0, 100, 10});
    // A missing source reads as -1 in every channel.
    return source ? PixelAt(*source, 0, 5) : Rgba{-1, -1, -1, -1};
  };
  std::vector<Rgba> first;
  for (const QPDFObjectHandle& shading : shadings) first.push_back(paint(shading));
  const ShadingCache& cache = doc_.document().cache<ShadingCache>();
  // After 200 ramps the cache must hold some ramp bytes, but never more than its cap.
  EXPECT_GT(cache.ramp_bytes(), 0u);
  EXPECT_LE(cache.ramp_bytes(), ShadingCache::kMaxRampBytes);
  for (size_t i = 0; i < shadings.size(); ++i) {
    SCOPED_TRACE(i);
    // Painting each shading again, after other ramps have filled the cache, must give exactly the
    // first result.
    EXPECT_EQ(paint(shadings[i]), first[i]);
    // At pixel 0, s is 0.0005, so red stays within 3 of 255 × i / 200.
    EXPECT_NEAR(first[i][0], std::lround(255 * (i / 200.0)), 3);
  }
}

TEST_F(ShadingSourceTest, MalformedShadingsGiveNull) {
  const std::string f = kRedToBlue;
  // Each breaks one rule: not a dictionary, no ShadingType, type 8, no ColorSpace, a Pattern or
  // unknown colour space, no Function, a CMYK space with a three-output function, three or
  // non-numeric Coords, a one-number Domain, a one-element function array, a number as Function, a
  // negative start radius, a type 1 shading with a one-input function, a singular type 1 Matrix,
  // and a mesh type given as a plain dictionary.
  const std::string cases[] = {
      "42",
      "<< /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 8 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 2 /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /NoSuchSpace /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] >>",
      "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 (x)] /Function " + f + " >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Domain [0] /Function " + f +
          " >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [" + f + "] >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 7 >>",
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 -1 0 0 5] /Function " + f + " >>",
      "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function " + f + " >>",
      "<< /ShadingType 1 /ColorSpace /DeviceGray /Matrix [0 0 0 0 0 0] /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1] >>",
  };
  for (const std::string& dict : cases) {
    SCOPED_TRACE(dict);
    EXPECT_EQ(Make(dict), nullptr);
  }
  const std::string good =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " + f + " >>";
  EXPECT_NE(Make(good), nullptr);
  // A singular device matrix gives null even for a good dictionary.
  EXPECT_EQ(Make(good, false, geom::Matrix(0, 0, 0, 0, 5, 5)), nullptr);
  // So does an area of zero width, x 10..10.
  EXPECT_EQ(Make(good, false, geom::Matrix(), {10, 10, 10, 20}), nullptr);
}

TEST_F(ShadingSourceTest, ExtremeValuesStayBounded) {
  const std::string f = kRedToBlue;
  // PDF numbers have no exponents.
  const std::string huge = "1" + std::string(38, '0') + ".0";
  // tiny is 10^-30, again in plain digits.
  const std::string tiny = "0." + std::string(29, '0') + "1";
  // Huge axial ends, a zero-length axis, a tiny axis with a huge Domain, huge radii, all-zero
  // circles and two identical circles.
  const std::string cases[] = {
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [-" + huge + " 0 " + huge +
          " 0] /Function " + f + " /Extend [true true] >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [5 5 5 5] /Function " + f +
          " /Extend [true true] >>",
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 " + tiny + " 0] /Function " + f +
          " /Extend [true true] /Domain [-" + huge + " " + huge + "] >>",
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 " + huge + " 1 1 " + huge +
          "] /Function " + f + " /Extend [true true] >>",
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 0] /Function " + f + " >>",
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [3 3 7 3 3 7] /Function " + f +
          " /Extend [true true] >>",
  };
  // Identity, a 10^30 scale, and a 10^-30 scale with a 10^30 shift.
  const geom::Matrix matrices[] = {geom::Matrix(), geom::Matrix(1e30f, 0, 0, 1e30f, 0, 0),
                                   geom::Matrix(1e-30f, 0, 0, 1e-30f, 1e30f, -1e30f)};
  std::vector<uint8_t> row(4 * 4000);
  for (const std::string& dict : cases) {
    for (const geom::Matrix& m : matrices) {
      // The trace names only the dictionary, so a failure does not show which matrix was used.
      SCOPED_TRACE(dict);
      // Null sources are skipped. The others paint two 4000-pixel rows, one near the origin and
      // one within 10,000 of the area's edges in both x and y; only completion is checked.
      auto source = Make(dict, true, m, {-2000000000, -2000000000, 2000000000, 2000000000});
      if (!source) continue;
      source->Generate(-2000, 7, 4000, row.data());
      source->Generate(1999990000, -1999990000, 4000, row.data());
    }
  }
}

TEST_F(ShadingSourceTest, ShadingPatternsApplyTheirMatrixAndBackground) {
  const std::string shading = std::string(
                                  "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                                  "/Background [0 1 0] /Function ") +
                              kRedToBlue + " >>";
  const QPDFObjectHandle pattern = QPDFObjectHandle::parse(
      "<< /PatternType 2 /Matrix [0.5 0 0 0.5 10 0] /Shading " + shading + " >>");
  // The base CTM doubles again, so the pattern matrix is undone but for a 20-pixel shift.
  auto source = MakePatternSource(doc_.document(), pattern, QPDFObjectHandle::newNull(),
                                  geom::Matrix(2, 0, 0, 2, 0, 0), {-200, -200, 200, 200});
  ASSERT_NE(source, nullptr);
  // Pixel 70 has centre 70.5, which is shading x 50.5 after the 20-pixel shift, so s = 0.505.
  // Pixel 10 maps to shading x -9.5, before the axis start, and shows the Background even though
  // no background flag is passed.
  EXPECT_TRUE(Near(PixelAt(*source, 70, 5), RedToBlue(0.505)));
  EXPECT_TRUE(Near(PixelAt(*source, 10, 5), {0, 255, 0, 255}));

  // A tiling pattern type, no Shading, a number as Shading, and a string in place of a dictionary.
  const std::string malformed[] = {
      "<< /PatternType 1 /Shading " + shading + " >>",
      "<< /PatternType 2 >>",
      "<< /PatternType 2 /Shading 5 >>",
      "(pattern)",
  };
  for (const std::string& text : malformed) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MakePatternSource(doc_.document(), QPDFObjectHandle::parse(text),
                                QPDFObjectHandle::newNull(), geom::Matrix(), {0, 0, 10, 10}),
              nullptr);
  }
}

}  // namespace
}  // namespace engine::render
