// Indexed, Separation and DeviceN spaces.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/color_space_cache.h"

namespace engine::color {
namespace {

// Tint transform: one input mapped to full cyan in four CMYK components.
constexpr char kCyanTint[] = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>";

class SpecialSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qpdf_.setSuppressWarnings(true);
    qpdf_.emptyPDF();
  }

  // Resources default to null, so named spaces resolve only when a test passes a /ColorSpace
  // dictionary.
  std::shared_ptr<const ColorSpace> Resolve(const std::string& text,
                                            const std::string& resources = "null") {
    return cache_.Resolve(QPDFObjectHandle::parse(text), QPDFObjectHandle::parse(resources));
  }

  QPDF qpdf_;
  ColorSpaceCache cache_;
};

std::vector<float> ToRGB(const ColorSpace& space, std::vector<float> in) {
  float rgb[3];
  space.ToRGB(in.data(), rgb);
  return {rgb[0], rgb[1], rgb[2]};
}

// The tolerance is 0.005 on the 0..1 scale, a little over one step of 8-bit output.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.005f) << i;
}

TEST_F(SpecialSpaceTest, IndexedLooksUpAndClampsIndexes) {
  auto indexed = Resolve("[/Indexed /DeviceRGB 1 <FF0000 00FF00>]");
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->family(), Family::kIndexed);
  EXPECT_EQ(indexed->components(), 1);
  struct Case {
    float index;
    std::vector<float> rgb;
  };
  // Indexes are rounded and clamped to [0, hival]: 0.6 picks entry 1, 7 is cut to 1 and -3 to 0.
  const Case cases[] = {
      {0, {1, 0, 0}}, {1, {0, 1, 0}}, {0.6f, {0, 1, 0}}, {7, {0, 1, 0}}, {-3, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ExpectNear(ToRGB(*indexed, {c.index}), c.rgb);
  }
  const uint8_t samples[3] = {0, 1, 200};
  uint8_t row[9];
  // The byte row path clamps the same way, so sample 200 shows the last entry, green.
  indexed->ToRGBRow8(samples, 3, row);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 9),
            (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 255, 0}));
  float low, high;
  // For Indexed the default decode is [0, 2^bits - 1], here 15 at 4 bits.
  indexed->DefaultDecode(0, 4, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 15);
  float initial;
  indexed->InitialColor(&initial);
  EXPECT_EQ(initial, 0);
}

TEST_F(SpecialSpaceTest, IndexedTablesFromStreamsAndOddSizes) {
  QPDFObjectHandle lookup =
      qpdf_.makeIndirectObject(QPDFObjectHandle::newStream(&qpdf_, std::string("\x00\x80\xff", 3)));
  QPDFObjectHandle array = QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/Indexed"),
                                                       QPDFObjectHandle::newName("/DeviceGray"),
                                                       QPDFObjectHandle::newInteger(2), lookup});
  auto from_stream = cache_.Resolve(array, QPDFObjectHandle::newNull());
  ASSERT_NE(from_stream, nullptr);
  // Entry 1 is taken from the stream table, and the grey base gives the same value on all three
  // channels.
  ExpectNear(ToRGB(*from_stream, {1}), {0.502f, 0.502f, 0.502f});

  // hival above 255 is cut to 255; missing table bytes are 0.
  auto big = Resolve("[/I /G 1000 <FF>]");
  ASSERT_NE(big, nullptr);
  ExpectNear(ToRGB(*big, {0}), {1, 1, 1});
  // Index 255 lies within the cut hival, but its byte is absent, so it reads 0 and the grey base
  // shows black.
  ExpectNear(ToRGB(*big, {255}), {0, 0, 0});

  // The base can be a named resource.
  auto named = Resolve("[/Indexed /Base 0 <00FF00>]", "<< /ColorSpace << /Base /RGB >> >>");
  ASSERT_NE(named, nullptr);
  ExpectNear(ToRGB(*named, {0}), {0, 1, 0});
}

TEST_F(SpecialSpaceTest, SeparationAndDeviceN) {
  auto spot = Resolve(std::string("[/Separation /Spot /DeviceCMYK ") + kCyanTint + "]");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->family(), Family::kSeparation);
  EXPECT_EQ(spot->components(), 1);
  EXPECT_FALSE(spot->PaintsNothing());
  ExpectNear(ToRGB(*spot, {0}), {1, 1, 1});
  // The cyan tint goes through the CMYK conversion, so red is 0 but green and blue are not 1.
  ExpectNear(ToRGB(*spot, {1}), {0, 0.682f, 0.937f});
  float initial;
  spot->InitialColor(&initial);
  // A Separation starts at tint 1, unlike Indexed, which starts at 0.
  EXPECT_EQ(initial, 1);

  auto all = Resolve(std::string("[/Separation /All /DeviceCMYK ") + kCyanTint + "]");
  ASSERT_NE(all, nullptr);
  ExpectNear(ToRGB(*all, {1}), {0, 0, 0});
  // For /All, the tint darkens all channels evenly, so 0.25 gives 0.75 grey.
  ExpectNear(ToRGB(*all, {0.25f}), {0.75f, 0.75f, 0.75f});

  auto none = Resolve(std::string("[/Separation /None /DeviceCMYK ") + kCyanTint + "]");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->PaintsNothing());
  // None and All need no usable tint transform.
  auto broken_none = Resolve("[/Separation /None /DeviceCMYK 5]");
  ASSERT_NE(broken_none, nullptr);
  EXPECT_TRUE(broken_none->PaintsNothing());
  // An Indexed space over a None Separation also paints nothing.
  auto indexed_none = Resolve("[/Indexed [/Separation /None /DeviceGray 5] 1 <0080>]");
  ASSERT_NE(indexed_none, nullptr);
  EXPECT_TRUE(indexed_none->PaintsNothing());

  // The program pushes 0 on top of the two inputs, so the three outputs are the inputs followed by
  // 0 blue.
  QPDFObjectHandle two_inks =
      qpdf_.makeIndirectObject(QPDFObjectHandle::newStream(&qpdf_, "{ 0 }"));
  two_inks.replaceDict(
      QPDFObjectHandle::parse("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>"));
  QPDFObjectHandle device_n =
      QPDFObjectHandle::parse("[/DeviceN [/Red /Green] /DeviceRGB null << /Subtype /NChannel >>]");
  // Item 3 is replaced by the stream so that the tint transform is an indirect object.
  device_n.setArrayItem(3, two_inks);
  auto space = cache_.Resolve(device_n, QPDFObjectHandle::newNull());
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->family(), Family::kDeviceN);
  EXPECT_EQ(space->components(), 2);
  ExpectNear(ToRGB(*space, {0.25f, 0.75f}), {0.25f, 0.75f, 0});
  // Three pixels of two components each: (1, 0), (1, 0) and (0, 1), giving red, red and green.
  const float pixels[6] = {1, 0, 1, 0, 0, 1};
  uint8_t row[9];
  space->ToRGBRow(pixels, 3, row);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 9),
            (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 255, 0}));

  // Every colorant is /None, so the space paints nothing whatever the tint transform does.
  QPDFObjectHandle all_none = QPDFObjectHandle::parse("[/DeviceN [/None /None] /DeviceRGB 0]");
  all_none.setArrayItem(3, two_inks);
  auto nothing = cache_.Resolve(all_none, QPDFObjectHandle::newNull());
  ASSERT_NE(nothing, nullptr);
  EXPECT_TRUE(nothing->PaintsNothing());
}

TEST_F(SpecialSpaceTest, MalformedSpacesAreNull) {
  const std::string tint = kCyanTint;
  // Each text breaks one rule: a bad hival, a missing or non-string lookup, a Pattern or Indexed
  // base, an unknown name, a missing or non-function tint, a string name, a Pattern alternate, a
  // tint input count that does not match, or empty or non-array colorant names.
  const std::string cases[] = {
      "[/Indexed /DeviceRGB -1 <FF0000>]",
      "[/Indexed /DeviceRGB 1]",
      "[/Indexed /DeviceRGB 1 42]",
      "[/Indexed /Pattern 1 <FF0000>]",
      "[/Indexed [/Indexed /DeviceRGB 0 <000000>] 0 <00>]",
      "[/Indexed /Nowhere 0 <00>]",
      "[/Separation /Spot /DeviceCMYK]",
      "[/Separation /Spot /DeviceCMYK 5]",
      "[/Separation (Spot) /DeviceCMYK " + tint + "]",
      "[/Separation /Spot /Pattern " + tint + "]",
      "[/DeviceN [/A /B] /DeviceCMYK " + tint + "]",  // One input for two colorants.
      "[/DeviceN [] /DeviceCMYK " + tint + "]",
      "[/DeviceN /A /DeviceCMYK " + tint + "]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Resolve(text), nullptr);
  }
}

TEST_F(SpecialSpaceTest, CyclicAndDeepDefinitionsEnd) {
  const std::string tint = kCyanTint;
  const std::string resources = "<< /ColorSpace << /Loop [/Separation /S /Loop " + tint +
                                "] /A [/Indexed /B 0 <00>] /B [/Separation /S /A " + tint +
                                "] >> >>";
  // /Loop names itself as its own alternate; /A and /B name each other through Indexed and
  // Separation.
  EXPECT_EQ(Resolve("/Loop", resources), nullptr);
  EXPECT_EQ(Resolve("/A", resources), nullptr);

  // A chain of Separations, each over the next, deeper than the limit.
  std::string chain = "<< /ColorSpace << ";
  for (int i = 0; i < 40; ++i) {
    chain += "/S" + std::to_string(i) + " [/Separation /X /S" + std::to_string(i + 1) +
             " << /FunctionType 2 /Domain [0 1] /N 1 >>] ";
  }
  chain += "/S40 /DeviceGray >> >>";
  // S0 starts a chain of 40 Separations above DeviceGray and fails, while S38 has only two and
  // resolves, so the depth limit lies between them.
  EXPECT_EQ(Resolve("/S0", chain), nullptr);
  EXPECT_NE(Resolve("/S38", chain), nullptr);
}

}  // namespace
}  // namespace engine::color
