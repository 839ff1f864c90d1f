// The CIE-based colour spaces defined by parameters rather than a profile: CalGray, CalRGB
// and Lab. Each turns its components into CIE XYZ under its own white point, adapts that
// white point to D65 (Bradford) and encodes the result as sRGB.
#ifndef ENGINE_COLOR_CIE_COLOR_SPACES_H_
#define ENGINE_COLOR_CIE_COLOR_SPACES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>

#include "engine/color/color_space.h"

namespace engine::color {

// Linear maps from XYZ under a white point to linear sRGB.
class XyzToSrgb {
 public:
  // `white` is the XYZ of the source white point (Y normally 1).
  explicit XyzToSrgb(const float* white);
  // Converts XYZ under the white point to gamma-encoded sRGB, clamped to [0, 1].
  void Convert(float x, float y, float z, float* rgb) const;
  // The same to 8-bit sRGB through an encoding table, for rows of pixels.
  void Convert8(float x, float y, float z, uint8_t* rgb) const;

 private:
  float matrix_[9];
};

class CalGraySpace : public ColorSpace {
 public:
  // Parses the CalGray dictionary; null when malformed.
  static std::shared_ptr<const ColorSpace> Parse(QPDFObjectHandle dict);

  CalGraySpace(const float* white, float gamma) : to_srgb_(white), gamma_(gamma) {
    for (int i = 0; i < 3; ++i) white_[i] = white[i];
  }
  Family family() const override { return Family::kCalGray; }
  int components() const override { return 1; }
  void ToRGB(const float* in, float* rgb) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;

 private:
  XyzToSrgb to_srgb_;
  float white_[3];
  float gamma_;
};

class CalRGBSpace : public ColorSpace {
 public:
  static std::shared_ptr<const ColorSpace> Parse(QPDFObjectHandle dict);

  CalRGBSpace(const float* white, const float* gamma, const float* matrix);
  Family family() const override { return Family::kCalRGB; }
  int components() const override { return 3; }
  void ToRGB(const float* in, float* rgb) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  // Through tables of the 256 linearized values of each component.
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;

 private:
  // The XYZ of linear component values.
  void ToXyz(float a, float b, float c, float* xyz) const;

  XyzToSrgb to_srgb_;
  float gamma_[3];
  float matrix_[9];
  // Per component, byte value v linearized: (v / 255) ^ gamma.
  float linear8_[3][256];
};

class LabSpace : public ColorSpace {
 public:
  static std::shared_ptr<const ColorSpace> Parse(QPDFObjectHandle dict);

  // `range` is [a_min a_max b_min b_max].
  LabSpace(const float* white, const float* range);
  Family family() const override { return Family::kLab; }
  int components() const override { return 3; }
  void ToRGB(const float* in, float* rgb) const override;
  void InitialColor(float* out) const override;
  void DefaultDecode(int i, int bits_per_component, float* low, float* high) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;

 private:
  // The XYZ of L, a, b, clamped to their ranges.
  void ToXyz(const float* lab, float* xyz) const;

  XyzToSrgb to_srgb_;
  float white_[3];
  float range_[4];
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_CIE_COLOR_SPACES_H_
