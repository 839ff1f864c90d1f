// Colour spaces and functions of shadings.
#include "engine/render/shading/shading_color.h"

#include <cmath>

#include "engine/render/shading/shading_cache.h"

namespace engine::render {
namespace {

// Room for any function's outputs (ShadingCache refuses functions with more).
constexpr int kMaxFunctionOutputs = 64;

}  // namespace

// Integers and reals both become doubles; a NaN or infinite value still lands in *value but makes
// the result false.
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
  // The length must match exactly, so a five-number array asked for six fails; on failure, earlier
  // entries of `values` may already be written.
  if (!array.isArray() || array.getArrayNItems() != count) return false;
  for (int i = 0; i < count; ++i) {
    if (!ReadNumber(array.getArrayItem(i), &values[i])) return false;
  }
  return true;
}

bool ShadingColor::Parse(doc::Document& document, QPDFObjectHandle dict,
                         const QPDFObjGen& shading_id, QPDFObjectHandle resources,
                         int function_inputs, bool function_required) {
  space_ = color::ResolveColorSpace(document, dict.getKey("/ColorSpace"), resources);
  // A Pattern space is refused just like a colour space that does not resolve.
  if (!space_ || space_->family() == color::Family::kPattern) return false;
  const int n = space_->components();
  // Bounding n by kMaxComponents lets FunctionToRgb and ArrayToRgb use fixed buffers of
  // kMaxComponents entries.
  if (n < 1 || n > color::kMaxComponents) return false;

  QPDFObjectHandle function = dict.getKey("/Function");
  if (function.isNull()) return !function_required;
  // A direct shading has object number 0, so a direct function inside it gets id 0 and is parsed
  // fresh each time instead of being cached under a shared key.
  const QPDFObjGen id = function.isIndirect() ? function.getObjGen() : shading_id;
  functions_cached_ = id.getObj() != 0;
  functions_ = functions_cached_
                   ? document.cache<ShadingCache>().Functions(id, function, function_inputs)
                   : ParseShadingFunctions(function, function_inputs);
  if (!functions_) return false;
  // An array holds one single-output function per component; a lone function gives them
  // all.
  if (function.isArray()) return static_cast<int>(functions_->size()) == n;
  // A lone function for a three-component space needs at least three outputs; FunctionToRgb uses
  // only the first three.
  return (*functions_)[0]->outputs() >= n;
}

void ShadingColor::ComponentsToRgb(const float* components, uint8_t* rgb) const {
  float out[3];
  space_->ToRGB(components, out);
  for (int i = 0; i < 3; ++i) rgb[i] = color::UnitToByte(out[i]);
}

void ShadingColor::FunctionToRgb(const float* inputs, uint8_t* rgb) const {
  float values[color::kMaxComponents] = {};
  // Sized to the largest output count ShadingCache accepts, and zeroed, so any accepted function's
  // Call has room to write.
  float outputs[kMaxFunctionOutputs] = {};
  const ShadingFunctions& functions = *functions_;
  if (functions.size() == 1) {
    functions[0]->Call(inputs, outputs);
    for (int i = 0; i < components(); ++i) values[i] = outputs[i];
  } else {
    // With an array, function i supplies component i from its first output.
    for (size_t i = 0; i < functions.size(); ++i) {
      outputs[0] = 0;
      functions[i]->Call(inputs, outputs);
      values[i] = outputs[0];
    }
  }
  ComponentsToRgb(values, rgb);
}

bool ShadingColor::ArrayToRgb(QPDFObjectHandle array, uint8_t* rgb) const {
  const int n = components();
  double values[color::kMaxComponents];
  // The array must hold exactly components() numbers; the doubles are narrowed to floats for the
  // colour space.
  if (!ReadNumbers(array, n, values)) return false;
  float floats[color::kMaxComponents];
  for (int i = 0; i < n; ++i) floats[i] = static_cast<float>(values[i]);
  ComponentsToRgb(floats, rgb);
  return true;
}

}  // namespace engine::render
