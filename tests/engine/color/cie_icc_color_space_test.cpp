// CalGray, CalRGB, Lab and ICCBased spaces: conversions to sRGB and their fallbacks.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/color_space_cache.h"
#include "engine/color/icc_color_space.h"

namespace engine::color {
namespace {

// Uses the usual lcms two-call pattern: the null buffer call reports the size, the second fills
// it. The profile is closed here, so callers pass ownership.
std::string SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string data(size, '\0');
  cmsSaveProfileToMem(profile, data.data(), &size);
  cmsCloseProfile(profile);
  return data;
}

std::string SrgbProfile() { return SaveProfile(cmsCreate_sRGBProfile()); }

// With a null white point, lcms builds the Lab v4 profile on D50.
std::string LabProfile() { return SaveProfile(cmsCreateLab4Profile(nullptr)); }

class CieIccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // emptyPDF gives qpdf_ a document, so IccStream can create and register streams.
    qpdf_.setSuppressWarnings(true);
    qpdf_.emptyPDF();
  }

  QPDFObjectHandle IccStream(const std::string& dict, const std::string& data) {
    // The stream's dictionary is replaced by the parsed one, so its entries are exactly the given
    // text, then it is made indirect as ICCBased expects.
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf_, data);
    stream.replaceDict(QPDFObjectHandle::parse(dict));
    return qpdf_.makeIndirectObject(stream);
  }

  std::shared_ptr<const ColorSpace> Icc(
      const std::string& dict, const std::string& data,
      const QPDFObjectHandle& resources = QPDFObjectHandle::newNull()) {
    QPDFObjectHandle array =
        QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/ICCBased"), IccStream(dict, data)});
    // The resources default to null, so profiles that do not name other spaces need none.
    return cache_.Resolve(array, resources);
  }

  std::shared_ptr<const ColorSpace> Resolve(const std::string& text) {
    return cache_.Resolve(QPDFObjectHandle::parse(text), QPDFObjectHandle::newNull());
  }

  QPDF qpdf_;
  // cache_ is declared after qpdf_, so it is destroyed first.
  ColorSpaceCache cache_;
};

// The vector by value lets callers pass brace lists of any length.
void ExpectRGB(const ColorSpace& space, std::vector<float> in, float r, float g, float b,
               float tolerance = 0.01f) {
  float rgb[3];
  space.ToRGB(in.data(), rgb);
  EXPECT_NEAR(rgb[0], r, tolerance);
  EXPECT_NEAR(rgb[1], g, tolerance);
  EXPECT_NEAR(rgb[2], b, tolerance);
}

TEST_F(CieIccTest, CalibratedSpaces) {
  const std::string srgb_like =
      "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] /Matrix [0.4124 0.2126 "
      "0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]";
  auto cal_rgb = Resolve(srgb_like);
  ASSERT_NE(cal_rgb, nullptr);
  EXPECT_EQ(cal_rgb->family(), Family::kCalRGB);
  ExpectRGB(*cal_rgb, {1, 0, 0}, 1, 0, 0);
  ExpectRGB(*cal_rgb, {1, 1, 1}, 1, 1, 1);
  ExpectRGB(*cal_rgb, {0.5f, 0.5f, 0.5f}, 0.503f, 0.503f, 0.503f);

  // A D50 white point is adapted: its white stays white.
  auto cal_gray = Resolve("[/CalGray << /WhitePoint [0.9642 1 0.8249] /Gamma 2.2 >>]");
  ASSERT_NE(cal_gray, nullptr);
  EXPECT_EQ(cal_gray->components(), 1);
  // After adaptation, white stays 1, black stays 0, and 0.5 gives the same 0.503 as CalRGB.
  ExpectRGB(*cal_gray, {1}, 1, 1, 1);
  ExpectRGB(*cal_gray, {0.5f}, 0.503f, 0.503f, 0.503f);
  ExpectRGB(*cal_gray, {0}, 0, 0, 0);
}

TEST_F(CieIccTest, Lab) {
  auto lab = Resolve("[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>]");
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(lab->family(), Family::kLab);
  // L 100 is white and L 50 is 0.466 gray. The triple 53.24, 80.09, 67.20 is sRGB red in D65 Lab.
  ExpectRGB(*lab, {100, 0, 0}, 1, 1, 1);
  ExpectRGB(*lab, {50, 0, 0}, 0.466f, 0.466f, 0.466f);
  ExpectRGB(*lab, {53.24f, 80.09f, 67.20f}, 1, 0, 0);
  ExpectRGB(*lab, {0, 0, 0}, 0, 0, 0);

  auto narrow = Resolve("[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [10 20 -5 5] >>]");
  ASSERT_NE(narrow, nullptr);
  float initial[3];
  // 0 is outside the a range [10 20], so the initial a is clamped to 10, while b's range [-5 5]
  // holds 0.
  narrow->InitialColor(initial);
  EXPECT_EQ(std::vector<float>(initial, initial + 3), (std::vector<float>{0, 10, 0}));
  float low, high;
  // L always decodes over 0 to 100, and b decodes over its Range of -5 to 5.
  narrow->DefaultDecode(0, 8, &low, &high);
  EXPECT_EQ(high, 100);
  narrow->DefaultDecode(2, 8, &low, &high);
  EXPECT_EQ(low, -5);
  EXPECT_EQ(high, 5);
}

TEST_F(CieIccTest, MalformedCalibratedSpacesAreNull) {
  // Each case is a missing or short white point, a short matrix, a negative gamma or white point,
  // a non-numeric gamma, a non-dictionary, an inverted range, or a missing dictionary; all resolve
  // to null.
  const char* cases[] = {
      "[/CalRGB << /Gamma [1 1 1] >>]",
      "[/CalRGB << /WhitePoint [0.95 1] >>]",
      "[/CalRGB << /WhitePoint [0.95 1 1.09] /Matrix [1 0 0] >>]",
      "[/CalRGB << /WhitePoint [0.95 1 1.09] /Gamma [1 -1 1] >>]",
      "[/CalGray << /WhitePoint [-1 1 1] >>]",
      "[/CalGray << /WhitePoint [0.95 1 1.09] /Gamma /Two >>]",
      "[/CalGray 5]",
      "[/Lab << /WhitePoint [0.95 1 1.09] /Range [10 -10 0 1] >>]",
      "[/Lab]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Resolve(text), nullptr);
  }
}

TEST_F(CieIccTest, IccProfiles) {
  auto rgb = Icc("<< /N 3 >>", SrgbProfile());
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->family(), Family::kICCBased);
  EXPECT_EQ(rgb->components(), 3);
  ExpectRGB(*rgb, {0.2f, 0.4f, 0.6f}, 0.2f, 0.4f, 0.6f);
  // Out-of-range inputs are clamped before conversion: 2 becomes 1 and -1 becomes 0.
  ExpectRGB(*rgb, {2, -1, 0.5f}, 1, 0, 0.5f);

  // Rows in floats and in bytes agree with single colours.
  const float pixels[6] = {0.1f, 0.5f, 0.9f, 1, 1, 0};
  uint8_t row[6];
  // Both row calls convert two pixels of three components into bytes. Floats must land within 2 of
  // value×255, and bytes within 2 of their input.
  rgb->ToRGBRow(pixels, 2, row);
  const uint8_t bytes[6] = {25, 128, 230, 255, 255, 0};
  uint8_t row8[6];
  rgb->ToRGBRow8(bytes, 2, row8);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(row[i], pixels[i] * 255, 2) << i;
    EXPECT_NEAR(row8[i], bytes[i], 2) << i;
  }

  // A Lab profile takes L, a, b in their own units.
  auto lab = Icc("<< /N 3 /Range [0 100 -128 127 -128 127] >>", LabProfile());
  ASSERT_NE(lab, nullptr);
  ExpectRGB(*lab, {50, 0, 0}, 0.466f, 0.466f, 0.466f, 0.02f);
  float low, high;
  // The a component's default decode follows the stream's Range: -128 to 127.
  lab->DefaultDecode(1, 8, &low, &high);
  EXPECT_EQ(low, -128);
  EXPECT_EQ(high, 127);
}

TEST_F(CieIccTest, SpacesFromImageProfiles) {
  auto rgb = MakeIccSpace(SrgbProfile(), 3);
  ASSERT_NE(rgb, nullptr);
  ExpectRGB(*rgb, {0.2f, 0.4f, 0.6f}, 0.2f, 0.4f, 0.6f);
  auto lab = MakeIccSpace(LabProfile(), 3);
  ASSERT_NE(lab, nullptr);
  float low, high;
  lab->DefaultDecode(0, 8, &low, &high);
  EXPECT_EQ(high, 100);
  // A profile with three channels cannot serve four components, and unparsable or empty bytes give
  // no space.
  EXPECT_EQ(MakeIccSpace(SrgbProfile(), 4), nullptr);
  EXPECT_EQ(MakeIccSpace("garbage", 3), nullptr);
  EXPECT_EQ(MakeIccSpace("", 3), nullptr);
}

TEST_F(CieIccTest, IccFallsBackOnAlternateThenDeviceSpace) {
  struct Case {
    const char* dict;
    bool valid_profile;
    Family family;
  };
  const Case cases[] = {
      {"<< /N 4 /Alternate /DeviceCMYK >>", false, Family::kDeviceCMYK},
      {"<< /N 1 >>", false, Family::kDeviceGray},
      {"<< /N 3 /Alternate /DeviceGray >>", false, Family::kDeviceRGB},  // Wrong size.
      {"<< /N 1 /Alternate /DeviceGray >>", true, Family::kDeviceGray},  // N mismatch.
      {"<< /N 3 /Alternate /Self >>", false, Family::kDeviceRGB},        // A cycle.
      {"<< >>", true, Family::kICCBased},                                // N from profile.
  };
  QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /ColorSpace << >> >>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict);
    QPDFObjectHandle stream = IccStream(c.dict, c.valid_profile ? SrgbProfile() : "not icc");
    QPDFObjectHandle array =
        QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/ICCBased"), stream});
    // /Self is reset each time to the current array, so the cycle case's Alternate leads back to
    // itself.
    resources.getKey("/ColorSpace").replaceKey("/Self", array);
    auto space = cache_.Resolve(array, resources);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->family(), c.family);
  }
  // No device space has 5 components, so a bad profile with N 5 resolves to null. A dictionary in
  // place of the stream is null too.
  EXPECT_EQ(Icc("<< /N 5 >>", "not icc"), nullptr);
  EXPECT_EQ(Resolve("[/ICCBased << /N 3 >>]"), nullptr);
}

}  // namespace
}  // namespace engine::color
