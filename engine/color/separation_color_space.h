// Separation and DeviceN colour spaces: named colorants whose tints a tint transform
// function maps into an alternate space.
#ifndef ENGINE_COLOR_SEPARATION_COLOR_SPACE_H_
#define ENGINE_COLOR_SEPARATION_COLOR_SPACE_H_

#include <memory>

#include "engine/color/color_space.h"
#include "engine/color/function.h"

namespace engine::color {

class SeparationSpace : public ColorSpace {
 public:
  enum class Colorants {
    kNamed,  // Through the tint transform into the alternate space.
    kAll,    // Separation All: every colorant, shown as the gray 1 - tint.
    kNone,   // Every colorant None: paints nothing.
  };

  // `family` is kSeparation (one component) or kDeviceN. `alternate` and `tint_transform`
  // may be null only for kAll and kNone; the transform takes `components` inputs.
  SeparationSpace(Family family, int components, Colorants colorants,
                  std::shared_ptr<const ColorSpace> alternate,
                  std::unique_ptr<Function> tint_transform);

  Family family() const override { return family_; }
  int components() const override { return components_; }
  // A None space gives white; it is never painted.
  void ToRGB(const float* in, float* rgb) const override;
  void InitialColor(float* out) const override;
  bool PaintsNothing() const override { return colorants_ == Colorants::kNone; }
  // Runs of equal pixels are converted once.
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;

  const std::shared_ptr<const ColorSpace>& alternate() const { return alternate_; }

 private:
  Family family_;
  int components_;
  Colorants colorants_;
  std::shared_ptr<const ColorSpace> alternate_;
  std::unique_ptr<Function> tint_transform_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_SEPARATION_COLOR_SPACE_H_
