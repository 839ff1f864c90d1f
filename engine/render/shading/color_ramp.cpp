// Sampling a shading's colour function over t.
#include "engine/render/shading/color_ramp.h"

#include <algorithm>

namespace engine::render {

ColorRamp::ColorRamp(const ShadingColor& color, double t0, double t1, int size)
    : size_(std::clamp(size, 2, kMaxSize)), rgb_(3 * size_) {
  for (int i = 0; i < size_; ++i) {
    const float t = static_cast<float>(t0 + (t1 - t0) * i / (size_ - 1));
    color.FunctionToRgb(&t, &rgb_[3 * i]);
  }
}

}  // namespace engine::render
