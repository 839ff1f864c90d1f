// The device colour spaces DeviceGray, DeviceRGB and DeviceCMYK.
#ifndef ENGINE_COLOR_DEVICE_COLOR_SPACES_H_
#define ENGINE_COLOR_DEVICE_COLOR_SPACES_H_

#include "engine/color/color_space.h"

namespace engine::color {

class DeviceGraySpace : public ColorSpace {
 public:
  Family family() const override { return Family::kDeviceGray; }
  int components() const override { return 1; }
  void ToRGB(const float* in, float* rgb) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;
};

class DeviceRGBSpace : public ColorSpace {
 public:
  Family family() const override { return Family::kDeviceRGB; }
  int components() const override { return 3; }
  void ToRGB(const float* in, float* rgb) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;
};

// CMYK is turned into RGB by multilinear interpolation between the sRGB appearances of the
// sixteen ink combinations on coated paper, which keeps process colours close to how a
// press shows them (pure cyan is a light blue, not (0, 1, 1)).
class DeviceCMYKSpace : public ColorSpace {
 public:
  Family family() const override { return Family::kDeviceCMYK; }
  int components() const override { return 4; }
  void ToRGB(const float* in, float* rgb) const override;
  void InitialColor(float* out) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;
};

// The CMYK-to-RGB conversion of DeviceCMYK, for spaces that fall back on it.
void CmykToRgb(float c, float m, float y, float k, float* rgb);

}  // namespace engine::color

#endif  // ENGINE_COLOR_DEVICE_COLOR_SPACES_H_
