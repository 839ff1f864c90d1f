// A colour as the graphics state holds it: a colour space, its component values and, in a
// Pattern space, the pattern.
#ifndef ENGINE_COLOR_COLOR_H_
#define ENGINE_COLOR_COLOR_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

#include "engine/color/color_space.h"

namespace engine::color {

struct Color {
  std::shared_ptr<const ColorSpace> space = DeviceGray();
  std::vector<float> components = {0.0f};
  // The pattern dictionary or stream when `space` is a Pattern space; else null.
  QPDFObjectHandle pattern;

  // The RGB value, each in [0, 1]; for a pattern, the base colour's (black when none).
  void ToRGB(float* rgb) const;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_COLOR_H_
