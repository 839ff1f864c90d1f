// Integers from numbers that file data controls: a plain conversion of a value beyond the
// int range (or NaN) is undefined, so every such conversion clamps first.
#ifndef ENGINE_GEOM_CLAMP_TO_INT_H_
#define ENGINE_GEOM_CLAMP_TO_INT_H_

namespace engine::geom {

// `value` truncated toward zero and clamped into [low, high]; NaN gives `low`.
inline int ClampToInt(double value, int low, int high) {
  if (!(value > low)) return low;
  if (value >= high) return high;
  return static_cast<int>(value);
}

}  // namespace engine::geom

#endif  // ENGINE_GEOM_CLAMP_TO_INT_H_
