// Separation and DeviceN colour spaces.
#include "engine/color/separation_color_space.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::color {

namespace {

float Clamp01(float value) {
  // Negative values and NaN give 0.
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

}  // namespace

SeparationSpace::SeparationSpace(Family family, int components, Colorants colorants,
                                 std::shared_ptr<const ColorSpace> alternate,
                                 std::unique_ptr<Function> tint_transform)
    : family_(family),
      components_(components),
      colorants_(colorants),
      alternate_(std::move(alternate)),
      tint_transform_(std::move(tint_transform)) {}

void SeparationSpace::ToRGB(const float* in, float* rgb) const {
  if (colorants_ == Colorants::kAll) {
    // Tint 1 shows black and tint 0 white.
    rgb[0] = rgb[1] = rgb[2] = 1 - Clamp01(in[0]);
    return;
  }
  // A None space, or one missing its alternate or transform, shows white.
  if (colorants_ == Colorants::kNone || !alternate_ || !tint_transform_) {
    rgb[0] = rgb[1] = rgb[2] = 1;
    return;
  }
  float tints[kMaxComponents];
  // Tints are clamped to [0, 1] before the transform sees them.
  for (int i = 0; i < components_; ++i) tints[i] = Clamp01(in[i]);
  // The transform's outputs, padded with zeros or cut to the alternate's components.
  float outputs[kMaxComponents] = {};
  tint_transform_->Call(tints, outputs);
  alternate_->ToRGB(outputs, rgb);
}

void SeparationSpace::InitialColor(float* out) const { std::fill(out, out + components_, 1.0f); }

void SeparationSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  const int n = components_;
  for (int i = 0; i < count; ++i) {
    const float* pixel = in + static_cast<size_t>(i) * n;
    // A pixel whose float bits equal the previous pixel's reuses its bytes without converting
    // again.
    if (i > 0 && std::memcmp(pixel, pixel - n, sizeof(float) * n) == 0) {
      std::copy(rgb_out + 3 * (i - 1), rgb_out + 3 * i, rgb_out + 3 * i);
      continue;
    }
    float rgb[3];
    ToRGB(pixel, rgb);
    for (int ch = 0; ch < 3; ++ch) {
      // Rounded to the nearest byte, so 0.5 gives 128.
      rgb_out[3 * i + ch] = static_cast<uint8_t>(std::lround(Clamp01(rgb[ch]) * 255));
    }
  }
}

}  // namespace engine::color
