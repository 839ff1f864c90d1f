// The Pattern colour space.
#include "engine/color/pattern_color_space.h"

namespace engine::color {

void PatternSpace::ToRGB(const float* in, float* rgb) const {
  if (base_) {
    base_->ToRGB(in, rgb);
    return;
  }
  rgb[0] = rgb[1] = rgb[2] = 0;
}

void PatternSpace::InitialColor(float* out) const {
  // With no underlying space there are no components, so `out` is left unchanged.
  if (base_) base_->InitialColor(out);
}

}  // namespace engine::color
