// A colour lookup table over a shading's parametric variable t, so that axial, radial and
// parametric mesh shadings call their functions a bounded number of times, not per pixel.
#ifndef ENGINE_RENDER_SHADING_COLOR_RAMP_H_
#define ENGINE_RENDER_SHADING_COLOR_RAMP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/shading/shading_color.h"

namespace engine::render {

class ColorRamp {
 public:
  static constexpr int kMaxSize = 1024;

  // Samples the function(s) of `color` at `size` (clamped to [2, kMaxSize]) evenly spaced
  // values from t0 to t1.
  ColorRamp(const ShadingColor& color, double t0, double t1, int size);

  // The bytes its table holds.
  size_t bytes() const { return rgb_.size(); }

  // Writes the colour at fraction `s` of the way from t0 to t1 (s clamped to [0, 1]) as an
  // opaque RGBA pixel.
  void Paint(double s, uint8_t* rgba) const {
    const uint8_t* rgb = At(s);
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
    rgba[3] = 255;
  }

 private:
  const uint8_t* At(double s) const {
    int index = 0;
    if (s >= 1) {
      index = size_ - 1;
    } else if (s > 0) {
      index = static_cast<int>(s * (size_ - 1) + 0.5);
    }
    return &rgb_[3 * index];
  }

  int size_;
  std::vector<uint8_t> rgb_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_COLOR_RAMP_H_
