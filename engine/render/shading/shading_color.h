// The colour part of a shading dictionary: its colour space and optional Function(s), and
// the conversion of colour components or function inputs to 8-bit RGB.
#ifndef ENGINE_RENDER_SHADING_SHADING_COLOR_H_
#define ENGINE_RENDER_SHADING_SHADING_COLOR_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/function.h"
#include "engine/render/shading/shading_cache.h"

namespace engine::doc {
class Document;
}

namespace engine::render {

class ShadingColor {
 public:
  // Reads ColorSpace and Function from the shading dictionary `dict` of the shading object
  // `shading_id` (0 for a direct one). Functions are parsed once per document when they or
  // the shading are indirect objects. The functions must take
  // `function_inputs` values: either one function giving at least as many outputs as the
  // colour space has components, or an array of one-output functions, one per component.
  // False when the colour space is unusable (or a Pattern space), when a Function is
  // malformed, or when `function_required` and there is none.
  bool Parse(doc::Document& document, QPDFObjectHandle dict, const QPDFObjGen& shading_id,
             QPDFObjectHandle resources, int function_inputs, bool function_required);

  bool has_function() const { return functions_ != nullptr; }
  const std::shared_ptr<const ShadingFunctions>& functions() const { return functions_; }
  // True when the functions are shared through the document's cache.
  bool functions_cached() const { return functions_cached_; }
  // Colour components of the colour space.
  int components() const { return space_->components(); }
  const color::ColorSpace& space() const { return *space_; }
  const std::shared_ptr<const color::ColorSpace>& space_handle() const { return space_; }

  // Colour components to RGB.
  void ComponentsToRgb(const float* components, uint8_t* rgb) const;
  // Function inputs (has_function() only) through the function(s) to RGB.
  void FunctionToRgb(const float* inputs, uint8_t* rgb) const;

  // Reads a colour array of components() numbers (such as Background) into RGB; false when
  // it is not one.
  bool ArrayToRgb(QPDFObjectHandle array, uint8_t* rgb) const;

 private:
  std::shared_ptr<const color::ColorSpace> space_;
  std::shared_ptr<const ShadingFunctions> functions_;
  bool functions_cached_ = false;
};

// Reads a number from an integer or real object; false otherwise.
bool ReadNumber(QPDFObjectHandle object, double* value);
// Reads an array of exactly `count` numbers; false otherwise.
bool ReadNumbers(QPDFObjectHandle array, int count, double* values);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_SHADING_COLOR_H_
