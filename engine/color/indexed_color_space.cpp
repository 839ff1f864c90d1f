// Indexed colour spaces.
#include "engine/color/indexed_color_space.h"

#include <algorithm>
#include <cmath>

namespace engine::color {

// Sizes the three per-entry tables for hival + 1 entries, scales each table byte into the base's
// range, then converts every entry to RGB once, so later lookups only copy.
IndexedSpace::IndexedSpace(std::shared_ptr<const ColorSpace> base, int hival,
                           const std::string& lookup)
    : base_(std::move(base)), hival_(hival) {
  const int n = base_->components();
  const int entries = hival_ + 1;
  components_.resize(static_cast<size_t>(entries) * n);
  rgb_.resize(static_cast<size_t>(entries) * 3);
  rgb8_.resize(static_cast<size_t>(entries) * 3);
  // Table bytes map onto the base's default Decode range (for Lab, L in [0, 100] and so on).
  float low[kMaxComponents];
  float high[kMaxComponents];
  // The 8-bit default Decode range of each base component is the target range of a table byte; for
  // a component in [0, 1], byte 51 becomes 0.2.
  for (int c = 0; c < n; ++c) base_->DefaultDecode(c, 8, &low[c], &high[c]);
  for (size_t i = 0; i < components_.size(); ++i) {
    // Entries are stored one after another with n values each, so i % n is the base component that
    // value i belongs to.
    const int c = static_cast<int>(i % n);
    const uint8_t byte = i < lookup.size() ? static_cast<uint8_t>(lookup[i]) : 0;
    components_[i] = low[c] + byte * (high[c] - low[c]) / 255.0f;
  }
  for (int e = 0; e < entries; ++e)
    base_->ToRGB(&components_[static_cast<size_t>(e) * n], &rgb_[3 * e]);
  // The whole table goes through the base's row conversion as `entries` pixels in one call,
  // filling the byte RGB used by both row methods.
  base_->ToRGBRow(components_.data(), entries, rgb8_.data());
}

int IndexedSpace::Index(float value) const {
  // Negative values and NaN pick entry 0, since `!(value > 0)` is also true for NaN.
  if (!(value > 0)) return 0;
  if (value >= hival_) return hival_;
  // std::lround rounds halves away from zero, so 2.5 picks entry 3.
  return static_cast<int>(std::lround(value));
}

void IndexedSpace::ToRGB(const float* in, float* rgb) const {
  const float* entry = &rgb_[3 * Index(in[0])];
  std::copy(entry, entry + 3, rgb);
}

void IndexedSpace::DefaultDecode(int i, int bits_per_component, float* low, float* high) const {
  *low = 0;
  *high = bits_per_component >= 1 && bits_per_component <= 16
              ? static_cast<float>((1 << bits_per_component) - 1)
              : 255.0f;
}

void IndexedSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    const uint8_t* entry = &rgb8_[3 * Index(in[i])];
    std::copy(entry, entry + 3, rgb_out + 3 * i);
  }
}

void IndexedSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    // Bytes are used directly as indexes; with hival 3, the byte 200 picks entry 3.
    const uint8_t* entry = &rgb8_[3 * std::min<int>(in[i], hival_)];
    std::copy(entry, entry + 3, rgb_out + 3 * i);
  }
}

void IndexedSpace::BaseComponents(int index, float* out) const {
  const int n = base_->components();
  const int e = std::clamp(index, 0, hival_);
  std::copy(&components_[static_cast<size_t>(e) * n], &components_[static_cast<size_t>(e) * n] + n,
            out);
}

}  // namespace engine::color
