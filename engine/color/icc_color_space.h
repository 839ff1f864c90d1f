// ICCBased colour spaces: components converted to sRGB through an embedded ICC profile.
#ifndef ENGINE_COLOR_ICC_COLOR_SPACE_H_
#define ENGINE_COLOR_ICC_COLOR_SPACE_H_

#include <memory>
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

}  // namespace engine::color

#endif  // ENGINE_COLOR_ICC_COLOR_SPACE_H_
