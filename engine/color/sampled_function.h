// Type 0 functions: a table of samples over a grid of inputs, interpolated multilinearly.
#ifndef ENGINE_COLOR_SAMPLED_FUNCTION_H_
#define ENGINE_COLOR_SAMPLED_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

#include "engine/color/bounded_function.h"

namespace engine::color {

// The most sample values (grid points times outputs) a sampled function may hold.
constexpr size_t kMaxSampleValues = size_t{1} << 20;

class SampledFunction : public BoundedFunction {
 public:
  // Null when the stream is malformed or its table too large. A short sample table is
  // padded with zeros.
  static std::unique_ptr<SampledFunction> Parse(QPDFObjectHandle stream, FunctionParse* parse);

 protected:
  void Evaluate(const float* in, float* out) const override;

 private:
  std::vector<int> size_;
  std::vector<float> encode_;
  std::vector<float> decode_;
  // Samples scaled to [0, 1], grid point by grid point (first input varying fastest), each
  // grid point holding every output.
  std::vector<float> samples_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_SAMPLED_FUNCTION_H_
