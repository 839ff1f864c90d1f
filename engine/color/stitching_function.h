// Type 3 functions: one input split by Bounds into subdomains, each mapped by Encode onto a
// function of its own.
#ifndef ENGINE_COLOR_STITCHING_FUNCTION_H_
#define ENGINE_COLOR_STITCHING_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

#include "engine/color/bounded_function.h"

namespace engine::color {

class StitchingFunction : public BoundedFunction {
 public:
  // Null when the dictionary or one of its functions is malformed; `parse` bounds nesting.
  static std::unique_ptr<StitchingFunction> Parse(QPDFObjectHandle dict, FunctionParse* parse);

 protected:
  void Evaluate(const float* in, float* out) const override;

 private:
  std::vector<std::unique_ptr<Function>> functions_;
  std::vector<float> bounds_;
  std::vector<float> encode_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_STITCHING_FUNCTION_H_
