// The Pattern colour space: painting with a pattern, optionally over an underlying space
// whose components colour an uncoloured tiling pattern.
#ifndef ENGINE_COLOR_PATTERN_COLOR_SPACE_H_
#define ENGINE_COLOR_PATTERN_COLOR_SPACE_H_

#include <memory>

#include "engine/color/color_space.h"

namespace engine::color {

class PatternSpace : public ColorSpace {
 public:
  // `base` may be null (coloured patterns only).
  explicit PatternSpace(std::shared_ptr<const ColorSpace> base) : base_(std::move(base)) {}

  Family family() const override { return Family::kPattern; }
  // The underlying space's component count; 0 without one (only the pattern name).
  int components() const override { return base_ ? base_->components() : 0; }
  // The underlying space's colour; black without one.
  void ToRGB(const float* in, float* rgb) const override;
  void InitialColor(float* out) const override;
  std::shared_ptr<const ColorSpace> PatternBase() const override { return base_; }

 private:
  std::shared_ptr<const ColorSpace> base_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_PATTERN_COLOR_SPACE_H_
