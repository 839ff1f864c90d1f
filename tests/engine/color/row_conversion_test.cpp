// Row conversions of every colour space agree with its single-colour conversion.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/color_space_cache.h"

namespace engine::color {
namespace {

// The first call with a null buffer only reports the size; the second fills the buffer. The
// profile is closed here, so the caller must not use it afterwards.
std::string SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string data(size, '\0');
  cmsSaveProfileToMem(profile, data.data(), &size);
  cmsCloseProfile(profile);
  return data;
}

// The tone curve can be freed once the profile has been created from it.
std::string GrayProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  std::string data = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return data;
}

TEST(RowConversionTest, RowsMatchSingleColors) {
  QPDF qpdf;
  qpdf.setSuppressWarnings(true);
  qpdf.emptyPDF();
  // Wraps raw profile bytes in an indirect ICCBased stream whose /N gives the component count.
  auto icc = [&](const std::string& profile, int n) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf, profile);
    stream.replaceDict(QPDFObjectHandle::parse("<< /N " + std::to_string(n) + " >>"));
    return QPDFObjectHandle::newArray(
        {QPDFObjectHandle::newName("/ICCBased"), qpdf.makeIndirectObject(stream)});
  };
  // Four outputs, one for each DeviceCMYK component of the Separation alternate.
  const std::string tint =
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.2 1 0 0.1] /N 1 >>";
  const QPDFObjectHandle objects[] = {
      QPDFObjectHandle::parse("/DeviceGray"),
      QPDFObjectHandle::parse("/DeviceRGB"),
      QPDFObjectHandle::parse("/DeviceCMYK"),
      QPDFObjectHandle::parse("[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 1.8 >>]"),
      QPDFObjectHandle::parse(
          "[/CalRGB << /WhitePoint [0.9642 1 0.8249] /Gamma [1.8 2.2 2] /Matrix [0.4497 0.2446 "
          "0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>]"),
      QPDFObjectHandle::parse(
          "[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-100 100 -80 80] >>]"),
      QPDFObjectHandle::parse("[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]"),
      QPDFObjectHandle::parse("[/Separation /Spot /DeviceCMYK " + tint + "]"),
      icc(SaveProfile(cmsCreate_sRGBProfile()), 3),
      icc(GrayProfile(), 1),
  };
  ColorSpaceCache cache;
  for (const QPDFObjectHandle& object : objects) {
    // A copy is made because unparse is called on a non-const handle.
    SCOPED_TRACE(QPDFObjectHandle(object).unparse());
    auto space = cache.Resolve(object, QPDFObjectHandle::newNull());
    ASSERT_NE(space, nullptr);
    const int n = space->components();
    constexpr int kPixels = 300;
    std::vector<uint8_t> samples(kPixels * n);
    // i * 37 + 11, truncated to a byte, spreads the samples over the whole 0..255 range, including
    // indexes above the Indexed hival.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<float> decoded(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      float low, high;
      space->DefaultDecode(static_cast<int>(i % n), 8, &low, &high);
      // Applies the space's default decode range for 8-bit samples by hand, so the float path and
      // the byte path see the same colours.
      decoded[i] = low + samples[i] * (high - low) / 255;
    }
    std::vector<uint8_t> from_bytes(kPixels * 3);
    std::vector<uint8_t> from_floats(kPixels * 3);
    space->ToRGBRow8(samples.data(), kPixels, from_bytes.data());
    space->ToRGBRow(decoded.data(), kPixels, from_floats.data());
    for (int i = 0; i < kPixels; ++i) {
      float rgb[3];
      space->ToRGB(&decoded[i * n], rgb);
      for (int ch = 0; ch < 3; ++ch) {
        // Both row paths must stay within 2 of the single-colour result on the 0..255 scale.
        EXPECT_NEAR(from_floats[i * 3 + ch], rgb[ch] * 255, 2) << i;
        EXPECT_NEAR(from_bytes[i * 3 + ch], rgb[ch] * 255, 2) << i;
      }
    }
  }
}

}  // namespace
}  // namespace engine::color
