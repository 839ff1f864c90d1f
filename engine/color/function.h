// PDF functions (types 0 sampled, 2 exponential, 3 stitching, 4 PostScript calculator),
// used by tint transforms, shadings and transfer functions.
#ifndef ENGINE_COLOR_FUNCTION_H_
#define ENGINE_COLOR_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

namespace engine::color {

class Function {
 public:
  virtual ~Function() = default;
  virtual int inputs() const = 0;
  virtual int outputs() const = 0;
  // Evaluates `inputs()` values into `outputs()` values, clipping to Domain and Range.
  virtual void Call(const float* in, float* out) const = 0;
};

// Parses a function object; null when it is malformed. Nesting is bounded.
std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object);

// The same, taking the memory of its tables and programs from `*budget` (an owner's total
// for all the functions it keeps); null when the budget does not suffice.
std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object, size_t* budget);

// Parses what shadings and tint transforms accept as their Function entry: one function of
// `inputs` inputs, or an array of one-output functions of `inputs` inputs each, evaluated
// together as one function whose outputs are theirs in order. Null when malformed.
std::unique_ptr<Function> ParseFunctions(const QPDFObjectHandle& object, int inputs);

}  // namespace engine::color

#endif  // ENGINE_COLOR_FUNCTION_H_
