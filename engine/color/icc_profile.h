// An ICC profile loaded through Little CMS, with its transforms to sRGB made on first use.
// Shared by every ICCBased space of a document that names the same profile stream.
#ifndef ENGINE_COLOR_ICC_PROFILE_H_
#define ENGINE_COLOR_ICC_PROFILE_H_

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace engine::color {

// The largest profile that is loaded.
constexpr size_t kMaxIccProfileBytes = 16 << 20;

class IccProfile {
 public:
  // The input colour models a profile can have for our purposes.
  enum class Model { kGray, kRGB, kCMYK, kLab };

  // Loads a profile from its bytes; null when Little CMS rejects it, when its colour model
  // is not one of Model or its component count differs from `components` (0 accepts any),
  // or when no transform to sRGB can be made from it.
  static std::shared_ptr<IccProfile> Load(const std::string& data, int components);

  // Takes ownership of `profile`; use Load.
  IccProfile(cmsHPROFILE profile, Model model, int components);

  ~IccProfile();
  IccProfile(const IccProfile&) = delete;
  IccProfile& operator=(const IccProfile&) = delete;

  Model model() const { return model_; }
  int components() const { return components_; }

  // Converts one colour; the values are in the model's natural units: [0, 1] for gray, RGB
  // and CMYK, L in [0, 100] and a, b for Lab.
  void ToRGB(const float* in, float* rgb) const;
  // Converts `count` pixels in those units to 8-bit RGB.
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const;
  // Converts `count` pixels of 8-bit samples (255 meaning 1.0; not for Lab) to 8-bit RGB.
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const;

 private:
  // Makes a transform from this profile in `input_format` to sRGB in `output_format`.
  cmsHTRANSFORM MakeTransform(cmsUInt32Number input_format, cmsUInt32Number output_format) const;

  cmsHPROFILE profile_;
  cmsHPROFILE srgb_;
  Model model_;
  int components_;
  // Float in, float out: the single colours of fills and strokes.
  cmsHTRANSFORM float_transform_;
  // 16-bit in, 8-bit out (float rows are quantized to 16 bits first), and 8-bit in and out.
  mutable std::once_flag row16_once_;
  mutable cmsHTRANSFORM row16_transform_ = nullptr;
  mutable std::once_flag row8_once_;
  mutable cmsHTRANSFORM row8_transform_ = nullptr;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_ICC_PROFILE_H_
