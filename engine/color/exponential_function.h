// Type 2 functions: exponential interpolation between C0 and C1 of one input.
#ifndef ENGINE_COLOR_EXPONENTIAL_FUNCTION_H_
#define ENGINE_COLOR_EXPONENTIAL_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

#include "engine/color/bounded_function.h"

namespace engine::color {

class ExponentialFunction : public BoundedFunction {
 public:
  // Null when the dictionary is malformed.
  static std::unique_ptr<ExponentialFunction> Parse(QPDFObjectHandle dict);

 protected:
  void Evaluate(const float* in, float* out) const override;

 private:
  std::vector<float> c0_;
  std::vector<float> c1_;
  float exponent_ = 1;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_EXPONENTIAL_FUNCTION_H_
