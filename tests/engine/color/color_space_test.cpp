// Resolving colour space objects and converting their colours to RGB.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <string>
#include <vector>

#include "engine/color/color.h"
#include "engine/color/color_space.h"
#include "engine/color/color_space_cache.h"

namespace engine::color {
namespace {

// Parses a direct object with no owning document.
QPDFObjectHandle Parse(const std::string& text) { return QPDFObjectHandle::parse(text); }

void ExpectRGB(const float* rgb, float r, float g, float b, float tolerance = 0.002f) {
  EXPECT_NEAR(rgb[0], r, tolerance);
  EXPECT_NEAR(rgb[1], g, tolerance);
  EXPECT_NEAR(rgb[2], b, tolerance);
}

TEST(ColorSpaceTest, NamesResolveToDeviceSpaces) {
  struct Case {
    const char* object;
    Family family;
    int components;
  };
  // Abbreviations and one-element arrays resolve like full names. A bare Pattern has 0 components,
  // while a Pattern with a base reports the base's 4.
  const Case cases[] = {
      {"/DeviceGray", Family::kDeviceGray, 1},         {"/G", Family::kDeviceGray, 1},
      {"/DeviceRGB", Family::kDeviceRGB, 3},           {"/RGB", Family::kDeviceRGB, 3},
      {"/DeviceCMYK", Family::kDeviceCMYK, 4},         {"/CMYK", Family::kDeviceCMYK, 4},
      {"[/DeviceRGB]", Family::kDeviceRGB, 3},         {"/Pattern", Family::kPattern, 0},
      {"[/Pattern /DeviceCMYK]", Family::kPattern, 4},
  };
  ColorSpaceCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto space = cache.Resolve(Parse(c.object), QPDFObjectHandle::newNull());
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->family(), c.family);
    EXPECT_EQ(space->components(), c.components);
  }
}

TEST(ColorSpaceTest, MalformedObjectsResolveToNull) {
  // Unknown names, numbers, empty arrays, arrays starting with a non-name or unknown family,
  // strings, dictionaries and null all give null.
  const char* cases[] = {
      "/Unknown", "42", "[]", "[42]", "[/Foo /Bar]", "(DeviceRGB)", "<< /A 1 >>", "null",
  };
  ColorSpaceCache cache;
  for (const char* object : cases) {
    SCOPED_TRACE(object);
    EXPECT_EQ(cache.Resolve(Parse(object), QPDFObjectHandle::newNull()), nullptr);
  }
}

TEST(ColorSpaceTest, NamedResourcesResolveAndCyclesEnd) {
  // CS1 goes through CS0 to DeviceCMYK. Loop names itself and A and B name each other; such cycles
  // end in null rather than recursing. Pat's base CS1 is looked up in the same resources.
  QPDFObjectHandle resources = Parse(
      "<< /ColorSpace << /CS0 /DeviceCMYK /CS1 /CS0 /Loop /Loop /A /B /B /A "
      "/Pat [/Pattern /CS1] >> >>");
  ColorSpaceCache cache;
  auto cs1 = cache.Resolve(Parse("/CS1"), resources);
  ASSERT_NE(cs1, nullptr);
  EXPECT_EQ(cs1->family(), Family::kDeviceCMYK);
  EXPECT_EQ(cache.Resolve(Parse("/Loop"), resources), nullptr);
  EXPECT_EQ(cache.Resolve(Parse("/A"), resources), nullptr);
  EXPECT_EQ(cache.Resolve(Parse("/Missing"), resources), nullptr);
  auto pattern = cache.Resolve(Parse("/Pat"), resources);
  ASSERT_NE(pattern, nullptr);
  ASSERT_NE(pattern->PatternBase(), nullptr);
  EXPECT_EQ(pattern->PatternBase()->family(), Family::kDeviceCMYK);
}

// The inline-image abbreviations name a resource when the resources define one by that name;
// the family names never do.
TEST(ColorSpaceTest, ResourcesNamedLikeAbbreviations) {
  QPDFObjectHandle resources = Parse(
      "<< /ColorSpace << /RGB [/Pattern /DeviceRGB] /G /DeviceCMYK /DeviceGray /DeviceRGB >> >>");
  ColorSpaceCache cache;
  const struct {
    const char* name;
    Family family;
  } kCases[] = {{"/RGB", Family::kPattern},
                {"/G", Family::kDeviceCMYK},
                {"/CMYK", Family::kDeviceCMYK},
                {"/DeviceGray", Family::kDeviceGray}};
  for (const auto& c : kCases) {
    auto space = cache.Resolve(Parse(c.name), resources);
    ASSERT_NE(space, nullptr) << c.name;
    EXPECT_EQ(space->family(), c.family) << c.name;
  }
  // A dictionary without ColorSpace leaves RGB as the DeviceRGB abbreviation.
  auto plain = cache.Resolve(Parse("/RGB"), QPDFObjectHandle::newDictionary());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->family(), Family::kDeviceRGB);
}

TEST(ColorSpaceTest, IndirectObjectsAreCachedAndResourceNamesAreNot) {
  QPDF qpdf;
  qpdf.emptyPDF();
  QPDFObjectHandle indirect = qpdf.makeIndirectObject(Parse("[/Pattern /DeviceRGB]"));
  QPDFObjectHandle by_name = qpdf.makeIndirectObject(Parse("[/Pattern /Base]"));
  ColorSpaceCache cache;
  auto first = cache.Resolve(indirect, QPDFObjectHandle::newNull());
  ASSERT_NE(first, nullptr);
  // The same indirect object returns the same shared pointer, not a new space.
  EXPECT_EQ(cache.Resolve(indirect, QPDFObjectHandle::newNull()), first);

  // The same indirect object names a resource: each resource dictionary gives its own base.
  auto gray = cache.Resolve(by_name, Parse("<< /ColorSpace << /Base /DeviceGray >> >>"));
  auto rgb = cache.Resolve(by_name, Parse("<< /ColorSpace << /Base /DeviceRGB >> >>"));
  ASSERT_NE(gray, nullptr);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(gray->PatternBase()->family(), Family::kDeviceGray);
  EXPECT_EQ(rgb->PatternBase()->family(), Family::kDeviceRGB);
}

TEST(ColorSpaceTest, NamesAreCachedPerColorSpaceDictionary) {
  QPDF qpdf;
  qpdf.emptyPDF();
  QPDFObjectHandle first = qpdf.makeIndirectObject(
      Parse("<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 0 <FF0000>] >> >>"));
  QPDFObjectHandle second = qpdf.makeIndirectObject(
      Parse("<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 0 <0000FF>] >> >>"));
  ColorSpaceCache cache;
  auto red = cache.Resolve(Parse("/CS0"), first);
  ASSERT_NE(red, nullptr);
  // The same indirect resource dictionary returns the cached space. The same name in another
  // dictionary resolves afresh, with its own lookup colour.
  EXPECT_EQ(cache.Resolve(Parse("/CS0"), first), red);
  auto blue = cache.Resolve(Parse("/CS0"), second);
  ASSERT_NE(blue, nullptr);
  const float index = 0;
  float rgb[3];
  blue->ToRGB(&index, rgb);
  ExpectRGB(rgb, 0, 0, 1);
  red->ToRGB(&index, rgb);
  ExpectRGB(rgb, 1, 0, 0);

  // A direct resource dictionary is told apart by its object.
  const std::string text = "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 0 <00FF00>] >> >>";
  QPDFObjectHandle direct = Parse(text);
  auto green = cache.Resolve(Parse("/CS0"), direct);
  ASSERT_NE(green, nullptr);
  // The same direct handle hits the cache. A fresh parse of identical text is another object and
  // gets another space.
  EXPECT_EQ(cache.Resolve(Parse("/CS0"), direct), green);
  EXPECT_NE(cache.Resolve(Parse("/CS0"), Parse(text)), green);
}

// Device spaces selected at the top (by name, as a one-element array or through a named
// resource) give the resources' default space; nested in another definition they stay
// device spaces.
TEST(ColorSpaceTest, DefaultSpacesStandInForSelectedDeviceSpaces) {
  QPDFObjectHandle resources = Parse(
      "<< /ColorSpace << /DefaultRGB [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] "
      "/DefaultGray [/CalGray << /WhitePoint [0.9505 1 1.089] >>] /DefaultCMYK /DeviceRGB "
      "/CS0 /DeviceRGB /CS1 [/Indexed /DeviceRGB 0 <ff0000>] >> >>");
  struct Case {
    const char* object;
    Family family;
  };
  // Top-level DeviceRGB, in each spelling and through CS0, becomes DefaultRGB's CalRGB.
  // DefaultCMYK has three components, so DeviceCMYK ignores it. DeviceRGB nested as Indexed's base
  // stays device, so index 0 is exactly red.
  const Case cases[] = {
      {"/DeviceRGB", Family::kCalRGB},
      {"/RGB", Family::kCalRGB},
      {"[/DeviceRGB]", Family::kCalRGB},
      {"/CS0", Family::kCalRGB},
      {"/DeviceGray", Family::kCalGray},
      {"/DeviceCMYK", Family::kDeviceCMYK},  // a default of the wrong size
      {"/CS1", Family::kIndexed},
      {"/DefaultRGB", Family::kCalRGB},
  };
  ColorSpaceCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto space = cache.Resolve(Parse(c.object), resources);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->family(), c.family);
  }
  auto indexed = cache.Resolve(Parse("/CS1"), resources);
  float rgb[3];
  const float index = 0;
  indexed->ToRGB(&index, rgb);
  ExpectRGB(rgb, 1, 0, 0);
  // Without defaults in the resources, and for spaces that are not device spaces, nothing
  // changes.
  EXPECT_EQ(cache.Resolve(Parse("/DeviceRGB"), Parse("<< >>")), DeviceRGB());
  auto cal = cache.Resolve(Parse("/DefaultGray"), resources);
  // DeviceOrDefault returns a non-device space unchanged and swaps a device space for its default.
  EXPECT_EQ(cache.DeviceOrDefault(cal, resources), cal);
  EXPECT_EQ(cache.DeviceOrDefault(DeviceRGB(), resources)->family(), Family::kCalRGB);
}

TEST(ColorSpaceTest, DeviceConversions) {
  struct Case {
    std::shared_ptr<const ColorSpace> space;
    std::vector<float> in;
    float r, g, b;
  };
  // Gray is clamped, with 2 to 1 and -1 and NaN to 0. CMYK is not a plain complement: 0 1 1 0
  // gives 0.929, 0.110, 0.141 rather than pure red.
  const Case cases[] = {
      {DeviceGray(), {0.5f}, 0.5f, 0.5f, 0.5f},
      {DeviceGray(), {2.0f}, 1, 1, 1},
      {DeviceGray(), {-1.0f}, 0, 0, 0},
      {DeviceGray(), {NAN}, 0, 0, 0},
      {DeviceRGB(), {0.25f, 0.5f, 1.5f}, 0.25f, 0.5f, 1},
      {DeviceCMYK(), {0, 0, 0, 0}, 1, 1, 1},
      {DeviceCMYK(), {0, 1, 1, 0}, 0.929f, 0.110f, 0.141f},
      {DeviceCMYK(), {1, 0, 0, 0}, 0, 0.682f, 0.937f},
  };
  for (const Case& c : cases) {
    float rgb[3];
    c.space->ToRGB(c.in.data(), rgb);
    ExpectRGB(rgb, c.r, c.g, c.b);
  }
  // Full black ink is nearly black, and more ink never lightens.
  float black[3];
  const float k[4] = {0, 0, 0, 1};
  DeviceCMYK()->ToRGB(k, black);
  for (float v : black) EXPECT_LT(v, 0.15f);
  float rich[3];
  const float cmyk[4] = {1, 1, 1, 1};
  DeviceCMYK()->ToRGB(cmyk, rich);
  for (int ch = 0; ch < 3; ++ch) EXPECT_LE(rich[ch], black[ch]);
}

TEST(ColorSpaceTest, InitialColorAndDefaultDecode) {
  float out[4];
  DeviceCMYK()->InitialColor(out);
  // The CMYK initial colour is full black ink, 0 0 0 1, while RGB starts at 0 0 0.
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 0, 1}));
  DeviceRGB()->InitialColor(out);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0, 0, 0}));
  float low, high;
  // Component 1 of 8-bit DeviceRGB decodes over 0 to 1.
  DeviceRGB()->DefaultDecode(1, 8, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
}

TEST(ColorTest, ToRGBOfColorsAndPatterns) {
  Color color;
  float rgb[3];
  // A Color with no space converts to black.
  color.ToRGB(rgb);
  ExpectRGB(rgb, 0, 0, 0);
  color.space = DeviceRGB();
  color.components = {1, 0.5f};  // Too few operands: the missing one counts as 0.
  color.ToRGB(rgb);
  ExpectRGB(rgb, 1, 0.5f, 0);

  ColorSpaceCache cache;
  // A Pattern with a gray base converts its components through that base. A bare Pattern with no
  // components gives black.
  color.space = cache.Resolve(Parse("[/Pattern /DeviceGray]"), QPDFObjectHandle::newNull());
  color.components = {0.25f};
  color.ToRGB(rgb);
  ExpectRGB(rgb, 0.25f, 0.25f, 0.25f);
  color.space = cache.Resolve(Parse("/Pattern"), QPDFObjectHandle::newNull());
  color.components = {};
  color.ToRGB(rgb);
  ExpectRGB(rgb, 0, 0, 0);
}

}  // namespace
}  // namespace engine::color
