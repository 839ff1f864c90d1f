// Type 3 functions.
#include "engine/color/stitching_function.h"

#include <algorithm>

namespace engine::color {

// Each check returns null at the first failure, so a partial function is never returned. Bounds
// must hold k-1 values and Encode must hold 2k. Every part must take one input, and all parts must
// give the same number of outputs. That count becomes this function's output count.
std::unique_ptr<StitchingFunction> StitchingFunction::Parse(QPDFObjectHandle dict,
                                                            FunctionParse* parse) {
  auto function = std::make_unique<StitchingFunction>();
  if (!function->ReadBounds(dict, false) || function->inputs() != 1) return nullptr;
  QPDFObjectHandle functions = dict.getKey("/Functions");
  if (!functions.isArray()) return nullptr;
  const int k = functions.getArrayNItems();
  if (k < 1 || k > kMaxFunctionCount) return nullptr;
  if (!ReadNumbers(dict.getKey("/Bounds"), &function->bounds_) ||
      function->bounds_.size() != static_cast<size_t>(k - 1)) {
    return nullptr;
  }
  if (!ReadNumbers(dict.getKey("/Encode"), &function->encode_) ||
      function->encode_.size() != 2 * static_cast<size_t>(k)) {
    return nullptr;
  }
  const std::vector<float>& domain = function->domain();
  float previous = domain[0];
  for (float bound : function->bounds_) {
    // Bounds must not decrease and must stay inside the domain. Equal bounds pass: with Domain [0
    // 1], Bounds [0.3 0.3] is accepted and makes an empty middle subdomain.
    if (bound < previous || bound > domain[1]) return nullptr;
    previous = bound;
  }
  // -1 means no part has been read yet; the first part sets the count that the rest must match.
  int outputs = -1;
  for (int i = 0; i < k; ++i) {
    std::unique_ptr<Function> part = ParseFunction(functions.getArrayItem(i), parse);
    if (!part || part->inputs() != 1) return nullptr;
    if (outputs < 0) outputs = part->outputs();
    if (part->outputs() != outputs) return nullptr;
    function->functions_.push_back(std::move(part));
  }
  // A Range given in the dictionary must agree with the parts' output count.
  if (function->has_range() && function->outputs() != outputs) return nullptr;
  function->SetOutputs(outputs);
  return function;
}

void StitchingFunction::Evaluate(const float* in, float* out) const {
  const float x = in[0];
  // The subdomain i holds [Bounds[i-1], Bounds[i]); the last one also holds the domain's end.
  const size_t i = std::upper_bound(bounds_.begin(), bounds_.end(), x) - bounds_.begin();
  const float low = i == 0 ? domain()[0] : bounds_[i - 1];
  const float high = i == bounds_.size() ? domain()[1] : bounds_[i];
  const float e0 = encode_[2 * i];
  const float e1 = encode_[2 * i + 1];
  // With Domain [0 1], Bounds [0.5] and Encode [0 1 1 0], x = 0.75 gives low 0.5, high 1, e0 1, e1
  // 0, so t = 1 + 0.25 * -1 / 0.5 = 0.5. An empty subdomain yields e0 and avoids dividing by zero.
  const float t = high > low ? e0 + (x - low) * (e1 - e0) / (high - low) : e0;
  functions_[i]->Call(&t, out);
}

}  // namespace engine::color
