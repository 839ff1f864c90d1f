// ICC profiles through Little CMS.
#include "engine/color/icc_profile.h"

#include <algorithm>
#include <cmath>

namespace engine::color {

namespace {

// Every transform of this file uses relative colorimetric intent with black point compensation;
// NOCACHE turns off Little CMS's per-transform one-pixel cache.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;
// Rows are converted in chunks of this many pixels through a buffer on the stack.
constexpr int kChunk = 256;

cmsUInt32Number FloatFormat(IccProfile::Model model) {
  switch (model) {
    case IccProfile::Model::kGray:
      return TYPE_GRAY_FLT;
    case IccProfile::Model::kRGB:
      return TYPE_RGB_FLT;
    case IccProfile::Model::kCMYK:
      return TYPE_CMYK_FLT;
    case IccProfile::Model::kLab:
      return TYPE_Lab_FLT;
  }
  return 0;
}

// Lab has a float format here too, so the row transform built from it takes floats for Lab, and
// ToRGBRow feeds Lab rows as floats, not 16-bit values.
cmsUInt32Number Format16(IccProfile::Model model) {
  switch (model) {
    case IccProfile::Model::kGray:
      return TYPE_GRAY_16;
    case IccProfile::Model::kRGB:
      return TYPE_RGB_16;
    case IccProfile::Model::kCMYK:
      return TYPE_CMYK_16;
    case IccProfile::Model::kLab:
      return TYPE_Lab_FLT;
  }
  return 0;
}

cmsUInt32Number Format8(IccProfile::Model model) {
  switch (model) {
    case IccProfile::Model::kGray:
      return TYPE_GRAY_8;
    case IccProfile::Model::kRGB:
      return TYPE_RGB_8;
    case IccProfile::Model::kCMYK:
      return TYPE_CMYK_8;
    case IccProfile::Model::kLab:
      return TYPE_Lab_8;
  }
  return 0;
}

// Values below `low`, and NaN, become `low`.
float Clamp(float value, float low, float high) {
  if (!(value >= low)) return low;
  return value > high ? high : value;
}

// Puts a colour into the units the float transform takes: CMYK in percent, others as
// given, clamped to what the model allows.
void ToLcmsFloat(IccProfile::Model model, int n, const float* in, float* out) {
  if (model == IccProfile::Model::kLab) {
    // L is kept in [0, 100] and a, b in [-128, 127], whatever the space's Range allowed.
    out[0] = Clamp(in[0], 0, 100);
    out[1] = Clamp(in[1], -128, 127);
    out[2] = Clamp(in[2], -128, 127);
    return;
  }
  // Little CMS takes float CMYK in percent, so 0.25 becomes 25; gray and RGB stay in [0, 1].
  const float scale = model == IccProfile::Model::kCMYK ? 100.0f : 1.0f;
  for (int i = 0; i < n; ++i) out[i] = Clamp(in[i], 0, 1) * scale;
}

}  // namespace

std::shared_ptr<IccProfile> IccProfile::Load(const std::string& data, int components) {
  // Empty or oversized data is rejected before Little CMS reads it.
  if (data.empty() || data.size() > kMaxIccProfileBytes) return nullptr;
  cmsHPROFILE profile =
      cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
  if (profile == nullptr) return nullptr;
  Model model;
  int expected;
  // The profile's colour space signature decides the model and how many components it must have.
  switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData:
      model = Model::kGray;
      expected = 1;
      break;
    case cmsSigRgbData:
      model = Model::kRGB;
      expected = 3;
      break;
    case cmsSigCmykData:
      model = Model::kCMYK;
      expected = 4;
      break;
    case cmsSigLabData:
      model = Model::kLab;
      expected = 3;
      break;
    default:
      cmsCloseProfile(profile);
      return nullptr;
  }
  const cmsProfileClassSignature profile_class = cmsGetDeviceClass(profile);
  // A count mismatch, or a device link or named colour profile, is rejected; each rejection closes
  // the handle here because no IccProfile owns it yet.
  if ((components != 0 && expected != components) || profile_class == cmsSigLinkClass ||
      profile_class == cmsSigNamedColorClass) {
    cmsCloseProfile(profile);
    return nullptr;
  }
  auto result = std::make_shared<IccProfile>(profile, model, expected);
  // From here the IccProfile owns the handle, so dropping `result` closes it through the
  // destructor.
  if (result->srgb_ == nullptr || result->float_transform_ == nullptr) return nullptr;
  return result;
}

IccProfile::IccProfile(cmsHPROFILE profile, Model model, int components)
    : profile_(profile), srgb_(cmsCreate_sRGBProfile()), model_(model), components_(components) {
  // The float transform is made at once; the two row transforms wait for their first use.
  float_transform_ = srgb_ == nullptr ? nullptr : MakeTransform(FloatFormat(model), TYPE_RGB_FLT);
}

IccProfile::~IccProfile() {
  // Deletes only the transforms that exist; a row transform is null if never used or if making it
  // failed.
  for (cmsHTRANSFORM transform : {float_transform_, row16_transform_, row8_transform_}) {
    if (transform != nullptr) cmsDeleteTransform(transform);
  }
  if (srgb_ != nullptr) cmsCloseProfile(srgb_);
  // profile_ is never null, since Load checks the handle before constructing.
  cmsCloseProfile(profile_);
}

cmsHTRANSFORM IccProfile::MakeTransform(cmsUInt32Number input_format,
                                        cmsUInt32Number output_format) const {
  return cmsCreateTransform(profile_, input_format, srgb_, output_format, kIntent, kFlags);
}

void IccProfile::ToRGB(const float* in, float* rgb) const {
  float values[4];
  ToLcmsFloat(model_, components_, in, values);
  cmsDoTransform(float_transform_, values, rgb, 1);
  // Little CMS may return values slightly outside [0, 1], so the result is clamped.
  for (int i = 0; i < 3; ++i) rgb[i] = Clamp(rgb[i], 0, 1);
}

void IccProfile::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  // The first caller builds the transform and concurrent callers wait for it; if making it fails
  // it stays null and is not tried again.
  std::call_once(row16_once_,
                 [this] { row16_transform_ = MakeTransform(Format16(model_), TYPE_RGB_8); });
  const int n = components_;
  // Works in chunks so the stack buffers stay fixed in size: 600 pixels go as 256, 256 and 88.
  for (int start = 0; start < count; start += kChunk) {
    const int pixels = std::min(kChunk, count - start);
    const float* src = in + static_cast<size_t>(start) * n;
    uint8_t* dst = rgb_out + static_cast<size_t>(start) * 3;
    // Without a row transform each pixel goes through the float ToRGB and is rounded to a byte.
    if (row16_transform_ == nullptr) {
      float rgb[3];
      for (int i = 0; i < pixels; ++i) {
        ToRGB(src + i * n, rgb);
        for (int ch = 0; ch < 3; ++ch) {
          dst[3 * i + ch] = static_cast<uint8_t>(std::lround(rgb[ch] * 255));
        }
      }
      continue;
    }
    // Lab rows are clamped and converted as floats; three components per pixel fit `values`.
    if (model_ == Model::kLab) {
      float values[kChunk * 3];
      for (int i = 0; i < pixels; ++i) ToLcmsFloat(model_, n, src + i * n, values + i * n);
      cmsDoTransform(row16_transform_, values, dst, pixels);
      continue;
    }
    uint16_t values[kChunk * 4];
    // Other models are clamped to [0, 1] and quantized to 16 bits: 0.5 gives 32767.5 and rounds to
    // 32768.
    for (int i = 0; i < pixels * n; ++i) {
      values[i] = static_cast<uint16_t>(std::lround(Clamp(src[i], 0, 1) * 65535));
    }
    cmsDoTransform(row16_transform_, values, dst, pixels);
  }
}

void IccProfile::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  std::call_once(row8_once_,
                 [this] { row8_transform_ = MakeTransform(Format8(model_), TYPE_RGB_8); });
  // With an 8-bit transform the whole row is converted in one call.
  if (row8_transform_ != nullptr) {
    cmsDoTransform(row8_transform_, in, rgb_out, count);
    return;
  }
  const int n = components_;
  // Otherwise each chunk of bytes is scaled to [0, 1] floats and passed to ToRGBRow, which uses
  // its 16-bit transform or per-pixel ToRGB.
  for (int start = 0; start < count; start += kChunk) {
    const int pixels = std::min(kChunk, count - start);
    float values[kChunk * 4];
    const uint8_t* src = in + static_cast<size_t>(start) * n;
    for (int i = 0; i < pixels * n; ++i) values[i] = src[i] / 255.0f;
    ToRGBRow(values, pixels, rgb_out + static_cast<size_t>(start) * 3);
  }
}

}  // namespace engine::color
