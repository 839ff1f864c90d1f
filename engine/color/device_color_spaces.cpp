// DeviceGray, DeviceRGB and DeviceCMYK.
#include "engine/color/device_color_spaces.h"

#include <algorithm>
#include <cmath>

namespace engine::color {

namespace {

// Maps any float into [0, 1]: values not above 0 give 0, which covers negatives, and values from 1
// up give 1.
float Clamp01(float value) {
  // NaN becomes 0.
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

// Rounds to the nearest byte after clamping, so 0.5 gives 127.5 and then 128, and out-of-range or
// NaN inputs give 0 or 255.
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

namespace {

// CmykToRgb on values already in [0, 1]: nested interpolation along c, then m, then y.
inline void MixInks(float c, float m, float y, float k, float* rgb) {
  // For each output channel, `corner` points at column `ch` of kInkCorners, and `at(i)` steps by 3
  // floats to read kInkCorners[i][ch].
  for (int ch = 0; ch < 3; ++ch) {
    const float* corner = &kInkCorners[0][ch];
    auto at = [corner](int i) { return corner[3 * i]; };
    // Interpolates along c on the four edges paper–cyan, magenta–blue, yellow–green and
    // red–three-ink black. For pure cyan (c = 1, m = y = k = 0), c00 is the cyan corner and m, y
    // add nothing, so the result is (0, 0.682, 0.937).
    const float c00 = at(0) + c * (at(1) - at(0));
    const float c10 = at(2) + c * (at(3) - at(2));
    const float c01 = at(4) + c * (at(5) - at(4));
    const float c11 = at(6) + c * (at(7) - at(6));
    const float m0 = c00 + m * (c10 - c00);
    const float m1 = c01 + m * (c11 - c01);
    // Black scales the three-ink mix: k = 0 leaves it unchanged and k = 1 multiplies it by
    // kBlackInk, so full black on bare paper gives (0.137, 0.122, 0.125).
    rgb[ch] = (m0 + y * (m1 - m0)) * (1 - k + k * kBlackInk[ch]);
  }
}

}  // namespace

void CmykToRgb(float c, float m, float y, float k, float* rgb) {
  // Inputs are clamped before mixing and outputs after it, so NaN or out-of-range components still
  // give RGB within [0, 1].
  MixInks(Clamp01(c), Clamp01(m), Clamp01(y), Clamp01(k), rgb);
  for (int ch = 0; ch < 3; ++ch) rgb[ch] = Clamp01(rgb[ch]);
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
  // A byte gray is copied unchanged into all three channels, with no scaling.
  for (int i = 0; i < count; ++i) rgb_out[3 * i] = rgb_out[3 * i + 1] = rgb_out[3 * i + 2] = in[i];
}

void DeviceRGBSpace::ToRGB(const float* in, float* rgb) const {
  for (int ch = 0; ch < 3; ++ch) rgb[ch] = Clamp01(in[ch]);
}

void DeviceRGBSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count * 3; ++i) rgb_out[i] = ToByte(in[i]);
}

void DeviceRGBSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  // The size_t cast keeps count * 3 from overflowing int on very long rows.
  std::copy(in, in + static_cast<size_t>(count) * 3, rgb_out);
}

void DeviceCMYKSpace::ToRGB(const float* in, float* rgb) const {
  CmykToRgb(in[0], in[1], in[2], in[3], rgb);
}

void DeviceCMYKSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  float rgb[3];
  for (int i = 0; i < count; ++i) {
    const float* pixel = in + 4 * static_cast<size_t>(i);
    // Clamps the inputs as CmykToRgb does, but writes the mix straight to bytes through ToByte
    // instead of going through floats twice.
    MixInks(Clamp01(pixel[0]), Clamp01(pixel[1]), Clamp01(pixel[2]), Clamp01(pixel[3]), rgb);
    for (int ch = 0; ch < 3; ++ch) rgb_out[3 * i + ch] = ToByte(rgb[ch]);
  }
}

void DeviceCMYKSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  constexpr float kScale = 1.0f / 255;
  float rgb[3];
  for (int i = 0; i < count; ++i) {
    const uint8_t* pixel = in + 4 * static_cast<size_t>(i);
    // Bytes divided by 255 already lie in [0, 1], so they need no clamping before mixing.
    MixInks(pixel[0] * kScale, pixel[1] * kScale, pixel[2] * kScale, pixel[3] * kScale, rgb);
    for (int ch = 0; ch < 3; ++ch) {
      // The mix of in-range inks stays within [0, 1], so adding 0.5 and truncating rounds to the
      // nearest value in 0..255.
      rgb_out[3 * i + ch] = static_cast<uint8_t>(rgb[ch] * 255 + 0.5f);
    }
  }
}

void DeviceCMYKSpace::InitialColor(float* out) const {
  out[0] = out[1] = out[2] = 0;
  // The initial colour has no cyan, magenta or yellow ink and full black ink.
  out[3] = 1;
}

std::shared_ptr<const ColorSpace> DeviceGray() {
  // A function-local static, so it is built once on the first call (thread-safe in C++11) and
  // every caller gets the same shared instance.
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
