// Type 4 functions: compiling and running PostScript calculator programs.
#include "engine/color/postscript_function.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/color/stream_bytes.h"

namespace engine::color {

// Compiled instructions; `if` and `ifelse` have no op of their own and become jumps.
enum class PostScriptFunction::Op : uint8_t {
  kPush,
  kPushTrue,
  kPushFalse,
  kJumpIfFalse,  // pops a boolean; jumps by `value` when it is false
  // Skips the next `value` instructions unconditionally.
  kJump,
  kAbs,
  kAdd,
  kAtan,
  kCeiling,
  kCos,
  kCvi,
  kCvr,
  kDiv,
  kExp,
  kFloor,
  kIdiv,
  kLn,
  kLog,
  kMod,
  kMul,
  kNeg,
  kRound,
  kSin,
  kSqrt,
  kSub,
  kTruncate,
  kAnd,
  kBitshift,
  kEq,
  kGe,
  kGt,
  kLe,
  kLt,
  kNe,
  kNot,
  kOr,
  kXor,
  kCopy,
  kDup,
  kExch,
  kIndex,
  kPop,
  kRoll,
};

namespace {

using Op = PostScriptFunction::Op;
using Instruction = PostScriptFunction::Instruction;

// How deeply procedures ({ } blocks) may nest, and the most code that is read.
constexpr int kMaxBlockDepth = 64;
constexpr size_t kMaxCodeBytes = 1 << 20;

// Maps each operator name to its op, built once on first use; `true` and `false` are here as
// pushes, while `if` and `ifelse` are handled in CompileBlock.
const std::unordered_map<std::string, Op>& Operators() {
  static const std::unordered_map<std::string, Op> operators = {
      {"abs", Op::kAbs},
      {"add", Op::kAdd},
      {"atan", Op::kAtan},
      {"ceiling", Op::kCeiling},
      {"cos", Op::kCos},
      {"cvi", Op::kCvi},
      {"cvr", Op::kCvr},
      {"div", Op::kDiv},
      {"exp", Op::kExp},
      {"floor", Op::kFloor},
      {"idiv", Op::kIdiv},
      {"ln", Op::kLn},
      {"log", Op::kLog},
      {"mod", Op::kMod},
      {"mul", Op::kMul},
      {"neg", Op::kNeg},
      {"round", Op::kRound},
      {"sin", Op::kSin},
      {"sqrt", Op::kSqrt},
      {"sub", Op::kSub},
      {"truncate", Op::kTruncate},
      {"and", Op::kAnd},
      {"bitshift", Op::kBitshift},
      {"eq", Op::kEq},
      {"ge", Op::kGe},
      {"gt", Op::kGt},
      {"le", Op::kLe},
      {"lt", Op::kLt},
      {"ne", Op::kNe},
      {"not", Op::kNot},
      {"or", Op::kOr},
      {"xor", Op::kXor},
      {"copy", Op::kCopy},
      {"dup", Op::kDup},
      {"exch", Op::kExch},
      {"index", Op::kIndex},
      {"pop", Op::kPop},
      {"roll", Op::kRoll},
      {"true", Op::kPushTrue},
      {"false", Op::kPushFalse},
  };
  return operators;
}

// Splits calculator code into tokens: braces, and runs of other non-space characters.
class Tokenizer {
 public:
  // Keeps only a reference, so `code` must outlive the tokenizer.
  explicit Tokenizer(const std::string& code) : code_(code) {}

  // The next token, or an empty string at the end.
  std::string Next() {
    while (pos_ < code_.size()) {
      const char c = code_[pos_];
      // `%` starts a comment that runs to the end of the line.
      if (c == '%') {
        while (pos_ < code_.size() && code_[pos_] != '\n' && code_[pos_] != '\r') ++pos_;
      } else if (std::strchr(" \t\r\n\f", c) != nullptr || c == '\0') {
        ++pos_;
      } else {
        break;
      }
    }
    if (pos_ >= code_.size()) return std::string();
    // Braces are tokens even without spaces around them: "{1 add}" gives "{", "1", "add", "}".
    if (code_[pos_] == '{' || code_[pos_] == '}') return std::string(1, code_[pos_++]);
    const size_t start = pos_;
    while (pos_ < code_.size() && std::strchr(" \t\r\n\f{}%", code_[pos_]) == nullptr &&
           code_[pos_] != '\0') {
      ++pos_;
    }
    return code_.substr(start, pos_ - start);
  }

 private:
  const std::string& code_;
  size_t pos_ = 0;
};

// Compiles the inside of a procedure, up to and including its closing brace, appending to
// `out`. False on malformed code.
bool CompileBlock(Tokenizer* tokens, int depth, std::vector<Instruction>* out) {
  // Each nested procedure recurses once, so this limit bounds the recursion depth.
  if (depth > kMaxBlockDepth) return false;
  for (;;) {
    const std::string token = tokens->Next();
    // Running out of tokens before the closing brace is malformed.
    if (token.empty()) return false;
    if (token == "}") return true;
    // An inner procedure must be followed by `if`, or by a second procedure and `ifelse`; any
    // other use is rejected.
    if (token == "{") {
      std::vector<Instruction> then_block;
      if (!CompileBlock(tokens, depth + 1, &then_block)) return false;
      std::string next = tokens->Next();
      if (next == "if") {
        // "{A B} if" becomes JumpIfFalse 2, A, B, so a false condition skips both instructions.
        out->push_back({Op::kJumpIfFalse, static_cast<double>(then_block.size())});
        out->insert(out->end(), then_block.begin(), then_block.end());
        continue;
      }
      if (next != "{") return false;
      std::vector<Instruction> else_block;
      if (!CompileBlock(tokens, depth + 1, &else_block)) return false;
      if (tokens->Next() != "ifelse") return false;
      // "{A} {B C} ifelse" becomes JumpIfFalse 2, A, Jump 2, B, C: false skips A and the Jump,
      // landing on B; true runs A and then jumps over B and C.
      out->push_back({Op::kJumpIfFalse, static_cast<double>(then_block.size() + 1)});
      out->insert(out->end(), then_block.begin(), then_block.end());
      out->push_back({Op::kJump, static_cast<double>(else_block.size())});
      out->insert(out->end(), else_block.begin(), else_block.end());
      continue;
    }
    auto found = Operators().find(token);
    if (found != Operators().end()) {
      out->push_back({found->second, 0});
      continue;
    }
    // Any other token must be a whole finite number: "1.5" is pushed, while "1.5x", "inf" and
    // "nan" fail the compile.
    char* end = nullptr;
    const double number = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || !std::isfinite(number)) return false;
    out->push_back({Op::kPush, number});
  }
}

// Booleans are stored as 1 or 0 in `number`, with `is_bool` set.
struct Value {
  double number;
  bool is_bool;
};

// Runs a compiled program on a bounded stack.
class Machine {
 public:
  // Runs `program` from a stack holding the inputs; false on any failure.
  bool Run(const std::vector<Instruction>& program, const float* in, int inputs) {
    // The inputs start the stack in order, so the last input is on top.
    for (int i = 0; i < inputs; ++i) {
      if (!Push(in[i])) return false;
    }
    const size_t size = program.size();
    for (size_t pc = 0; pc < size; ++pc) {
      const Instruction& instruction = program[pc];
      if (instruction.op == Op::kJump) {
        // The loop's own ++pc then steps past the last skipped instruction, so exactly `value`
        // instructions are skipped.
        pc += static_cast<size_t>(instruction.value);
        continue;
      }
      if (instruction.op == Op::kJumpIfFalse) {
        bool condition;
        // The condition must be a boolean; a number on top fails the run.
        if (!PopBool(&condition)) return false;
        if (!condition) pc += static_cast<size_t>(instruction.value);
        continue;
      }
      if (!Execute(instruction)) return false;
    }
    return true;
  }

  // Copies the top `count` values, deepest first; false when they are not all numbers.
  bool Results(int count, float* out) const {
    if (count > size_) return false;
    for (int j = 0; j < count; ++j) {
      const Value& value = stack_[size_ - count + j];
      if (value.is_bool || !std::isfinite(value.number)) return false;
      out[j] = static_cast<float>(value.number);
    }
    return true;
  }

 private:
  bool Push(double number) { return PushValue({number, false}); }
  bool PushBool(bool flag) { return PushValue({flag ? 1.0 : 0.0, true}); }
  bool PushValue(Value value) {
    if (size_ >= kPostScriptStackLimit) return false;
    // Infinite and NaN results are refused here, so "1e308 1e308 mul" fails at once.
    if (!value.is_bool && !std::isfinite(value.number)) return false;
    stack_[size_++] = value;
    return true;
  }
  bool PopNumber(double* number) {
    if (size_ < 1 || stack_[size_ - 1].is_bool) return false;
    *number = stack_[--size_].number;
    return true;
  }
  bool PopBool(bool* flag) {
    if (size_ < 1 || !stack_[size_ - 1].is_bool) return false;
    *flag = stack_[--size_].number != 0;
    return true;
  }
  // An integer operand; reals are truncated toward zero, within 32 bits.
  bool PopInt(int64_t* value) {
    double number;
    if (!PopNumber(&number)) return false;
    // The range check comes before the cast; 3.9 gives 3 and -3.9 gives -3.
    if (number > 2147483647.0 || number < -2147483648.0) return false;
    *value = static_cast<int64_t>(number);
    return true;
  }
  // The top of the stack is the second operand, so "a b sub" computes a - b.
  bool PopTwoNumbers(double* a, double* b) { return PopNumber(b) && PopNumber(a); }

  bool Execute(const Instruction& instruction) {
    double a, b;
    int64_t i, j;
    switch (instruction.op) {
      case Op::kPush:
        return Push(instruction.value);
      case Op::kPushTrue:
        return PushBool(true);
      case Op::kPushFalse:
        return PushBool(false);
      case Op::kAbs:
        return PopNumber(&a) && Push(std::fabs(a));
      case Op::kAdd:
        return PopTwoNumbers(&a, &b) && Push(a + b);
      case Op::kAtan: {
        // Takes the numerator, then the denominator, and gives degrees in [0, 360): "-1 0 atan"
        // gives atan2 = -90, stored as 270.
        if (!PopTwoNumbers(&a, &b) || (a == 0 && b == 0)) return false;
        double degrees = std::atan2(a, b) * 180.0 / M_PI;
        if (degrees < 0) degrees += 360.0;
        return Push(degrees);
      }
      case Op::kCeiling:
        return PopNumber(&a) && Push(std::ceil(a));
      case Op::kCos:
        // `cos` and `sin` take their angle in degrees.
        return PopNumber(&a) && Push(std::cos(a * M_PI / 180.0));
      case Op::kCvi:
        return PopInt(&i) && Push(static_cast<double>(i));
      case Op::kCvr:
        return PopNumber(&a) && Push(a);
      case Op::kDiv:
        return PopTwoNumbers(&a, &b) && b != 0 && Push(a / b);
      case Op::kExp:
        return PopTwoNumbers(&a, &b) && Push(std::pow(a, b));
      case Op::kFloor:
        return PopNumber(&a) && Push(std::floor(a));
      case Op::kIdiv:
        // Integer division truncates toward zero and the remainder takes the dividend's sign: "7
        // -2 idiv" gives -3 and "-7 3 mod" gives -1.
        return PopInt(&j) && PopInt(&i) && j != 0 && Push(static_cast<double>(i / j));
      case Op::kLn:
        return PopNumber(&a) && a > 0 && Push(std::log(a));
      case Op::kLog:
        return PopNumber(&a) && a > 0 && Push(std::log10(a));
      case Op::kMod:
        return PopInt(&j) && PopInt(&i) && j != 0 && Push(static_cast<double>(i % j));
      case Op::kMul:
        return PopTwoNumbers(&a, &b) && Push(a * b);
      case Op::kNeg:
        return PopNumber(&a) && Push(-a);
      case Op::kRound:
        // Halves round up: 2.5 gives 3 and -2.5 gives -2.
        return PopNumber(&a) && Push(std::floor(a + 0.5));
      case Op::kSin:
        return PopNumber(&a) && Push(std::sin(a * M_PI / 180.0));
      case Op::kSqrt:
        return PopNumber(&a) && a >= 0 && Push(std::sqrt(a));
      case Op::kSub:
        return PopTwoNumbers(&a, &b) && Push(a - b);
      case Op::kTruncate:
        return PopNumber(&a) && Push(std::trunc(a));
      case Op::kAnd:
      case Op::kOr:
      case Op::kXor:
        return Bitwise(instruction.op);
      case Op::kBitshift: {
        if (!PopInt(&j) || !PopInt(&i)) return false;
        // The operand is taken as 32 bits and shifted logically: "-8 -1 bitshift" gives
        // 2147483644, and a shift of 32 or more either way gives 0.
        const uint32_t bits = static_cast<uint32_t>(i);
        uint32_t shifted = 0;
        if (j >= 0 && j < 32) shifted = bits << j;
        if (j < 0 && j > -32) shifted = bits >> -j;
        // The 32-bit result is read back as signed, so "1 31 bitshift" gives -2147483648.
        return Push(static_cast<double>(static_cast<int32_t>(shifted)));
      }
      case Op::kEq:
      case Op::kNe: {
        if (size_ < 2) return false;
        const Value y = stack_[--size_];
        const Value x = stack_[--size_];
        // Any two values may be compared; a boolean never equals a number, so "true 1 eq" gives
        // false.
        const bool equal = x.is_bool == y.is_bool && x.number == y.number;
        return PushBool(instruction.op == Op::kEq ? equal : !equal);
      }
      case Op::kGe:
        return PopTwoNumbers(&a, &b) && PushBool(a >= b);
      case Op::kGt:
        return PopTwoNumbers(&a, &b) && PushBool(a > b);
      case Op::kLe:
        return PopTwoNumbers(&a, &b) && PushBool(a <= b);
      case Op::kLt:
        return PopTwoNumbers(&a, &b) && PushBool(a < b);
      // A boolean is inverted in place; an integer has its 32 bits complemented, so "5 not" gives
      // -6.
      case Op::kNot: {
        if (size_ < 1) return false;
        Value& top = stack_[size_ - 1];
        if (top.is_bool) {
          top.number = top.number != 0 ? 0 : 1;
          return true;
        }
        return PopInt(&i) && Push(static_cast<double>(~static_cast<int32_t>(i)));
      }
      case Op::kCopy: {
        // Duplicates the top i values; "0 copy" changes nothing, and i larger than the stack or
        // the free room fails.
        if (!PopInt(&i) || i < 0 || i > size_ || size_ + i > kPostScriptStackLimit) return false;
        for (int k = 0; k < i; ++k) stack_[size_ + k] = stack_[size_ - i + k];
        size_ += static_cast<int>(i);
        return true;
      }
      case Op::kDup:
        return size_ >= 1 && PushValue(stack_[size_ - 1]);
      case Op::kExch:
        if (size_ < 2) return false;
        std::swap(stack_[size_ - 1], stack_[size_ - 2]);
        return true;
      case Op::kIndex:
        if (!PopInt(&i) || i < 0 || i >= size_) return false;
        // Counts from the top after popping i, so "0 index" duplicates the top value.
        return PushValue(stack_[size_ - 1 - i]);
      case Op::kPop:
        if (size_ < 1) return false;
        --size_;
        return true;
      case Op::kRoll:
        return Roll();
      // Run handles both jumps before calling Execute, so these cases are not reached from Run.
      case Op::kJump:
      case Op::kJumpIfFalse:
        return false;
    }
    return false;
  }

  // and, or, xor: logical on two booleans, bitwise on two integers.
  bool Bitwise(Op op) {
    // Both operands must be booleans or both numbers, so the PopBool calls below cannot fail.
    if (size_ < 2 || stack_[size_ - 1].is_bool != stack_[size_ - 2].is_bool) return false;
    if (stack_[size_ - 1].is_bool) {
      bool x, y;
      PopBool(&y);
      PopBool(&x);
      return PushBool(op == Op::kAnd ? (x && y) : op == Op::kOr ? (x || y) : (x != y));
    }
    int64_t x, y;
    if (!PopInt(&y) || !PopInt(&x)) return false;
    // PopInt keeps values within 32-bit range, so these casts preserve them.
    const int32_t p = static_cast<int32_t>(x);
    const int32_t q = static_cast<int32_t>(y);
    return Push(static_cast<double>(op == Op::kAnd ? (p & q) : op == Op::kOr ? (p | q) : (p ^ q)));
  }

  // n j roll: rotates the top n values by j positions upward.
  bool Roll() {
    int64_t n, j;
    if (!PopInt(&j) || !PopInt(&n) || n < 0 || n > size_) return false;
    if (n == 0) return true;
    // The shift is normalised to [0, n): with a b c on the stack, "3 1 roll" gives c a b and "3 -1
    // roll" (shift 2) gives b c a.
    int64_t shift = j % n;
    if (shift < 0) shift += n;
    Value* first = &stack_[size_ - n];
    Value rotated[kPostScriptStackLimit];
    for (int64_t k = 0; k < n; ++k) rotated[(k + shift) % n] = first[k];
    for (int64_t k = 0; k < n; ++k) first[k] = rotated[k];
    return true;
  }

  // Each Machine starts empty, and Evaluate makes a new one per call, so no state carries between
  // calls.
  Value stack_[kPostScriptStackLimit];
  int size_ = 0;
};

}  // namespace

// Code must start with "{"; compiling stops at its matching "}", so text after it is never read.
std::unique_ptr<PostScriptFunction> PostScriptFunction::Parse(QPDFObjectHandle stream,
                                                              FunctionParse* parse) {
  auto function = std::make_unique<PostScriptFunction>();
  if (!function->ReadBounds(stream.getDict(), true)) return nullptr;
  const std::string code = ReadStreamBytes(stream, kMaxCodeBytes);
  Tokenizer tokens(code);
  if (tokens.Next() != "{") return nullptr;
  if (!CompileBlock(&tokens, 0, &function->program_)) return nullptr;
  // The compiled program's size is charged to `parse`, which can refuse it.
  if (!parse->Take(function->program_.size() * sizeof(Instruction))) return nullptr;
  return function;
}

void PostScriptFunction::Evaluate(const float* in, float* out) const {
  Machine machine;
  // A failed run, or results that are missing or not finite numbers, zero every output.
  if (machine.Run(program_, in, inputs()) && machine.Results(outputs(), out)) return;
  for (int j = 0; j < outputs(); ++j) out[j] = 0;
}

}  // namespace engine::color
