// ICCBased colour spaces.
#include "engine/color/icc_color_space.h"

#include <algorithm>

namespace engine::color {

// Clamps each component into its Range pair before the profile sees it; NaN fails `v >= low` and
// takes the low end. `values` holds four floats, the most components any profile model has.
void IccBasedSpace::ToRGB(const float* in, float* rgb) const {
  const int n = components();
  float values[4];
  for (int i = 0; i < n; ++i) {
    const float v = in[i];
    values[i] = v >= range_[2 * i] ? std::min(v, range_[2 * i + 1]) : range_[2 * i];
  }
  profile_->ToRGB(values, rgb);
}

void IccBasedSpace::InitialColor(float* out) const {
  // Black for gray, RGB and CMYK models (no ink but black for CMYK); for Lab, zeros
  // clamped into the Range.
  const int n = components();
  // Clamps 0 into each pair: [0, 1] gives 0, and the Lab range [0 100 -128 127 -128 127] gives (0,
  // 0, 0).
  for (int i = 0; i < n; ++i) out[i] = std::clamp(0.0f, range_[2 * i], range_[2 * i + 1]);
  // For CMYK the fourth component, K, is set to the high end of its pair, range_[7].
  if (profile_->model() == IccProfile::Model::kCMYK) out[3] = range_[7];
}

// The decode range is the component's Range pair, whatever the bit depth.
void IccBasedSpace::DefaultDecode(int i, int bits_per_component, float* low, float* high) const {
  *low = range_[2 * i];
  *high = range_[2 * i + 1];
}

void IccBasedSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  profile_->ToRGBRow(in, count, rgb_out);
}

void IccBasedSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  // The profile's 8-bit path reads 255 as 1.0, so it is used only when the model is not Lab and
  // every pair is exactly [0, 1]; anything else goes through the base class conversion.
  bool unit_range = profile_->model() != IccProfile::Model::kLab;
  for (size_t i = 0; unit_range && i < range_.size(); i += 2) {
    unit_range = range_[i] == 0 && range_[i + 1] == 1;
  }
  if (unit_range) {
    profile_->ToRGBRow8(in, count, rgb_out);
  } else {
    ColorSpace::ToRGBRow8(in, count, rgb_out);
  }
}

// One [low, high] pair per component: CMYK gives four [0, 1] pairs, Lab gives [0 100 -128 127 -128
// 127].
std::vector<float> DefaultIccRange(const IccProfile& profile) {
  const bool lab = profile.model() == IccProfile::Model::kLab;
  std::vector<float> range;
  for (int i = 0; i < profile.components(); ++i) {
    range.push_back(lab && i > 0 ? -128.0f : 0.0f);
    range.push_back(lab ? (i == 0 ? 100.0f : 127.0f) : 1.0f);
  }
  return range;
}

std::shared_ptr<const ColorSpace> MakeIccSpace(const std::string& data, int components) {
  std::shared_ptr<const IccProfile> profile = IccProfile::Load(data, components);
  if (!profile) return nullptr;
  std::vector<float> range = DefaultIccRange(*profile);
  return std::make_shared<IccBasedSpace>(std::move(profile), std::move(range));
}

}  // namespace engine::color
