// ICCBased colour spaces: components converted to sRGB through an embedded ICC profile.
#ifndef ENGINE_COLOR_ICC_COLOR_SPACE_H_
#define ENGINE_COLOR_ICC_COLOR_SPACE_H_

#include <memory>
#include <string>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/icc_profile.h"

namespace engine::color {

class IccBasedSpace : public ColorSpace {
 public:
  // `range` holds a [low high] pair per component.
  IccBasedSpace(std::shared_ptr<const IccProfile> profile, std::vector<float> range)
      : profile_(std::move(profile)), range_(std::move(range)) {}

  Family family() const override { return Family::kICCBased; }
  int components() const override { return profile_->components(); }
  void ToRGB(const float* in, float* rgb) const override;
  void InitialColor(float* out) const override;
  void DefaultDecode(int i, int bits_per_component, float* low, float* high) const override;
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;

 private:
  std::shared_ptr<const IccProfile> profile_;
  std::vector<float> range_;
};

// The Range an ICCBased space has without one: [0, 1] per component, or the L*a*b* ranges
// [0 100 -128 127 -128 127] for a Lab profile.
std::vector<float> DefaultIccRange(const IccProfile& profile);

// An ICCBased space over the profile in `data` (such as one embedded in a JPEG or JPX
// image) with the default Range; null when the profile cannot be used or its component
// count is not `components`.
std::shared_ptr<const ColorSpace> MakeIccSpace(const std::string& data, int components);

}  // namespace engine::color

#endif  // ENGINE_COLOR_ICC_COLOR_SPACE_H_
