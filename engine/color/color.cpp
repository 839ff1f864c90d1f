// A colour of the graphics state.
#include "engine/color/color.h"

#include <algorithm>

namespace engine::color {

void Color::ToRGB(float* rgb) const {
  if (!space) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  // Missing components (too few operands) count as 0; extra ones are ignored.
  const int n = std::min(space->components(), kMaxComponents);
  float values[kMaxComponents] = {};
  std::copy(components.begin(), components.begin() + std::min<size_t>(n, components.size()),
            values);
  space->ToRGB(values, rgb);
}

}  // namespace engine::color
