// The Domain and Range that every function type shares: inputs are clipped to the Domain
// before evaluation and outputs to the Range after it.
#ifndef ENGINE_COLOR_BOUNDED_FUNCTION_H_
#define ENGINE_COLOR_BOUNDED_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

#include "engine/color/function.h"

namespace engine::color {

// The most inputs or outputs a function may have.
constexpr int kMaxFunctionArity = 32;
// How deeply stitching functions may nest, and how many functions one parse may make.
constexpr int kMaxFunctionDepth = 8;
constexpr int kMaxFunctionCount = 1024;
// The memory that the tables and programs of one parse may take together.
constexpr size_t kMaxFunctionBytes = size_t{64} << 20;

// The state of one ParseFunction call, shared by the functions it parses recursively.
struct FunctionParse {
  int depth = 0;
  int functions_left = kMaxFunctionCount;
  size_t bytes_left = kMaxFunctionBytes;

  // Takes `bytes` from the memory budget; false when it is spent.
  bool Take(size_t bytes) {
    if (bytes > bytes_left) return false;
    bytes_left -= bytes;
    return true;
  }
};

// Parses a function one level deeper inside `parse`; null when malformed or beyond limits.
std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object, FunctionParse* parse);

// Reads a numeric array; false when `object` is not an array of numbers.
bool ReadNumbers(QPDFObjectHandle object, std::vector<float>* out);

class BoundedFunction : public Function {
 public:
  int inputs() const override { return static_cast<int>(domain_.size() / 2); }
  int outputs() const override { return outputs_; }
  void Call(const float* in, float* out) const final;

 protected:
  // Reads Domain (required) and Range (required when `range_required`); false when either
  // is malformed. Without a Range the output count comes from SetOutputs.
  bool ReadBounds(QPDFObjectHandle dict, bool range_required);
  void SetOutputs(int count) { outputs_ = count; }
  bool has_range() const { return !range_.empty(); }
  const std::vector<float>& domain() const { return domain_; }
  const std::vector<float>& range() const { return range_; }

  // Evaluates inputs already clipped to the Domain; outputs are clipped afterwards.
  virtual void Evaluate(const float* in, float* out) const = 0;

 private:
  std::vector<float> domain_;
  std::vector<float> range_;
  int outputs_ = 0;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_BOUNDED_FUNCTION_H_
