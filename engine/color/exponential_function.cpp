// Type 2 functions.
#include "engine/color/exponential_function.h"

#include <cmath>

namespace engine::color {

std::unique_ptr<ExponentialFunction> ExponentialFunction::Parse(QPDFObjectHandle dict) {
  auto function = std::make_unique<ExponentialFunction>();
  if (!function->ReadBounds(dict, false) || function->inputs() != 1) return nullptr;
  QPDFObjectHandle c0 = dict.getKey("/C0");
  QPDFObjectHandle c1 = dict.getKey("/C1");
  if (c0.isNull()) {
    function->c0_ = {0};
  } else if (!ReadNumbers(c0, &function->c0_)) {
    return nullptr;
  }
  if (c1.isNull()) {
    function->c1_ = {1};
  } else if (!ReadNumbers(c1, &function->c1_)) {
    return nullptr;
  }
  if (function->c0_.size() != function->c1_.size() || function->c0_.empty() ||
      function->c0_.size() > static_cast<size_t>(kMaxFunctionArity)) {
    return nullptr;
  }
  if (function->has_range() && function->range().size() != 2 * function->c0_.size()) {
    return nullptr;
  }
  QPDFObjectHandle n = dict.getKey("/N");
  if (!n.isNumber()) return nullptr;
  function->exponent_ = static_cast<float>(n.getNumericValue());
  if (!std::isfinite(function->exponent_)) return nullptr;
  function->SetOutputs(static_cast<int>(function->c0_.size()));
  return function;
}

void ExponentialFunction::Evaluate(const float* in, float* out) const {
  // Outside the domain the power is undefined (a negative base with a fractional exponent,
  // zero with a negative one); such values become 0 when the outputs are clipped.
  const float t = exponent_ == 1 ? in[0] : std::pow(in[0], exponent_);
  for (size_t j = 0; j < c0_.size(); ++j) out[j] = c0_[j] + t * (c1_[j] - c0_[j]);
}

}  // namespace engine::color
