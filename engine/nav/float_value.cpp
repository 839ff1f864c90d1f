// Number objects to floats.
#include "engine/nav/float_value.h"

#include <algorithm>
#include <cfloat>

namespace engine::nav {

// Clamping in double before the cast keeps a value beyond float range, such as 1e300, at FLT_MAX
// instead of converting out of range.
float ClampToFloat(double number) {
  return static_cast<float>(std::clamp(number, -double{FLT_MAX}, double{FLT_MAX}));
}

std::optional<float> FloatValue(QPDFObjectHandle object) {
  double number = 0;
  if (!object.getValueAsNumber(number)) return std::nullopt;
  return ClampToFloat(number);
}

}  // namespace engine::nav
