// Sampling a shading's colour function over t.
#include "engine/render/shading/color_ramp.h"

namespace engine::render {

ColorRamp::ColorRamp(const ShadingColor& color, double t0, double t1) : rgb_(3 * kSize) {
  for (int i = 0; i < kSize; ++i) {
    const float t = static_cast<float>(t0 + (t1 - t0) * i / (kSize - 1));
    color.FunctionToRgb(&t, &rgb_[3 * i]);
  }
}

}  // namespace engine::render
