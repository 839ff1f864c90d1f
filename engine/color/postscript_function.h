// Type 4 functions: a program of the PostScript calculator language, compiled once into a
// flat instruction list with jumps and run on a bounded stack for every call.
#ifndef ENGINE_COLOR_POSTSCRIPT_FUNCTION_H_
#define ENGINE_COLOR_POSTSCRIPT_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/color/bounded_function.h"

namespace engine::color {

// The operand stack holds at most this many values; a program that needs more fails.
constexpr int kPostScriptStackLimit = 100;

class PostScriptFunction : public BoundedFunction {
 public:
  // Null when the stream is malformed, its code does not compile or `parse` has no memory
  // left for the program.
  static std::unique_ptr<PostScriptFunction> Parse(QPDFObjectHandle stream, FunctionParse* parse);

  enum class Op : uint8_t;
  struct Instruction {
    Op op;
    // The number a push pushes, or the relative jump distance of a jump.
    double value;
  };

 protected:
  // A program that fails (stack overflow or underflow, a wrong operand type, division by
  // zero, a result that is not a finite number) gives outputs of 0, clipped to the Range.
  void Evaluate(const float* in, float* out) const override;

 private:
  std::vector<Instruction> program_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_POSTSCRIPT_FUNCTION_H_
