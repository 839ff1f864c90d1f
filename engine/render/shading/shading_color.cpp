// Colour spaces and functions of shadings.
#include "engine/render/shading/shading_color.h"

#include <cmath>

namespace engine::render {
namespace {

// Function outputs beyond this are ignored; no colour space has more components.
constexpr int kMaxFunctionOutputs = 64;

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

bool ReadNumber(QPDFObjectHandle object, double* value) {
  if (object.isInteger()) {
    *value = static_cast<double>(object.getIntValue());
  } else if (object.isReal()) {
    *value = object.getNumericValue();
  } else {
    return false;
  }
  return std::isfinite(*value);
}

bool ReadNumbers(QPDFObjectHandle array, int count, double* values) {
  if (!array.isArray() || array.getArrayNItems() != count) return false;
  for (int i = 0; i < count; ++i) {
    if (!ReadNumber(array.getArrayItem(i), &values[i])) return false;
  }
  return true;
}

bool ShadingColor::Parse(doc::Document& document, QPDFObjectHandle shading,
                         QPDFObjectHandle resources, int function_inputs, bool function_required) {
  QPDFObjectHandle dict = shading.isStream() ? shading.getDict() : shading;
  space_ = color::ResolveColorSpace(document, dict.getKey("/ColorSpace"), resources);
  if (!space_ || space_->family() == color::Family::kPattern) return false;
  const int n = space_->components();
  if (n < 1 || n > color::kMaxComponents) return false;

  QPDFObjectHandle function = dict.getKey("/Function");
  if (function.isNull()) return !function_required;
  if (function.isArray()) {
    if (function.getArrayNItems() != n) return false;
    for (int i = 0; i < n; ++i) {
      std::unique_ptr<color::Function> f = color::ParseFunction(function.getArrayItem(i));
      if (!f || f->inputs() != function_inputs || f->outputs() < 1 ||
          f->outputs() > kMaxFunctionOutputs) {
        return false;
      }
      functions_.push_back(std::move(f));
    }
    return true;
  }
  std::unique_ptr<color::Function> f = color::ParseFunction(function);
  if (!f || f->inputs() != function_inputs || f->outputs() < n) return false;
  if (f->outputs() > kMaxFunctionOutputs) return false;
  functions_.push_back(std::move(f));
  return true;
}

void ShadingColor::ComponentsToRgb(const float* components, uint8_t* rgb) const {
  float out[3];
  space_->ToRGB(components, out);
  for (int i = 0; i < 3; ++i) rgb[i] = ToByte(out[i]);
}

void ShadingColor::FunctionToRgb(const float* inputs, uint8_t* rgb) const {
  float values[color::kMaxComponents] = {};
  float outputs[kMaxFunctionOutputs] = {};
  if (functions_.size() == 1) {
    functions_[0]->Call(inputs, outputs);
    for (int i = 0; i < components(); ++i) values[i] = outputs[i];
  } else {
    for (size_t i = 0; i < functions_.size(); ++i) {
      outputs[0] = 0;
      functions_[i]->Call(inputs, outputs);
      values[i] = outputs[0];
    }
  }
  ComponentsToRgb(values, rgb);
}

bool ShadingColor::ArrayToRgb(QPDFObjectHandle array, uint8_t* rgb) const {
  const int n = components();
  double values[color::kMaxComponents];
  if (!ReadNumbers(array, n, values)) return false;
  float floats[color::kMaxComponents];
  for (int i = 0; i < n; ++i) floats[i] = static_cast<float>(values[i]);
  ComponentsToRgb(floats, rgb);
  return true;
}

}  // namespace engine::render
