// DeviceGray, DeviceRGB and DeviceCMYK.
#include "engine/color/device_color_spaces.h"

#include <algorithm>
#include <cmath>

namespace engine::color {

namespace {

float Clamp01(float value) {
  // NaN becomes 0.
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(Clamp01(value) * 255.0f)); }

// sRGB appearances of the ink combinations without black, indexed by c + 2m + 4y: paper,
// cyan, magenta, blue (c+m), yellow, green (c+y), red (m+y), three-ink black.
constexpr float kInkCorners[8][3] = {
    {1.0f, 1.0f, 1.0f},       {0.0f, 0.682f, 0.937f},   {0.925f, 0.0f, 0.549f},
    {0.180f, 0.192f, 0.573f}, {1.0f, 0.949f, 0.0f},     {0.0f, 0.651f, 0.318f},
    {0.929f, 0.110f, 0.141f}, {0.212f, 0.204f, 0.220f},
};
// Full black ink darkens whatever lies under it by this much per channel.
constexpr float kBlackInk[3] = {0.137f, 0.122f, 0.125f};

}  // namespace

void CmykToRgb(float c, float m, float y, float k, float* rgb) {
  c = Clamp01(c);
  m = Clamp01(m);
  y = Clamp01(y);
  k = Clamp01(k);
  float mix[3] = {0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    const float weight =
        ((corner & 1) ? c : 1 - c) * ((corner & 2) ? m : 1 - m) * ((corner & 4) ? y : 1 - y);
    if (weight == 0) continue;
    for (int ch = 0; ch < 3; ++ch) mix[ch] += weight * kInkCorners[corner][ch];
  }
  for (int ch = 0; ch < 3; ++ch) rgb[ch] = Clamp01(mix[ch] * (1 - k + k * kBlackInk[ch]));
}

void DeviceGraySpace::ToRGB(const float* in, float* rgb) const {
  rgb[0] = rgb[1] = rgb[2] = Clamp01(in[0]);
}

void DeviceGraySpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    const uint8_t v = ToByte(in[i]);
    rgb_out[3 * i] = rgb_out[3 * i + 1] = rgb_out[3 * i + 2] = v;
  }
}

void DeviceGraySpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) rgb_out[3 * i] = rgb_out[3 * i + 1] = rgb_out[3 * i + 2] = in[i];
}

void DeviceRGBSpace::ToRGB(const float* in, float* rgb) const {
  for (int ch = 0; ch < 3; ++ch) rgb[ch] = Clamp01(in[ch]);
}

void DeviceRGBSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count * 3; ++i) rgb_out[i] = ToByte(in[i]);
}

void DeviceRGBSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  std::copy(in, in + static_cast<size_t>(count) * 3, rgb_out);
}

void DeviceCMYKSpace::ToRGB(const float* in, float* rgb) const {
  CmykToRgb(in[0], in[1], in[2], in[3], rgb);
}

void DeviceCMYKSpace::InitialColor(float* out) const {
  out[0] = out[1] = out[2] = 0;
  out[3] = 1;
}

std::shared_ptr<const ColorSpace> DeviceGray() {
  static const std::shared_ptr<const ColorSpace> space = std::make_shared<DeviceGraySpace>();
  return space;
}

std::shared_ptr<const ColorSpace> DeviceRGB() {
  static const std::shared_ptr<const ColorSpace> space = std::make_shared<DeviceRGBSpace>();
  return space;
}

std::shared_ptr<const ColorSpace> DeviceCMYK() {
  static const std::shared_ptr<const ColorSpace> space = std::make_shared<DeviceCMYKSpace>();
  return space;
}

}  // namespace engine::color
