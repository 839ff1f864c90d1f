// Parsing function objects of every type, the shared Domain and Range handling, and arrays
// of one-output functions taken together.
#include "engine/color/function.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/color/bounded_function.h"
#include "engine/color/exponential_function.h"
#include "engine/color/postscript_function.h"
#include "engine/color/sampled_function.h"
#include "engine/color/stitching_function.h"

namespace engine::color {

namespace {

// Values below `low` become `low` too; the result is only sensible when low ≤ high, which
// ReadBounds checks for every pair.
float Clip(float value, float low, float high) {
  // NaN becomes the low end.
  if (!(value >= low)) return low;
  return value > high ? high : value;
}

// Several one-output functions of the same inputs evaluated as one.
class FunctionArray : public Function {
 public:
  // `parts` must not be empty, since inputs() reads the first part; ParseFunctions builds this
  // only from two or more parts, all with the same inputs.
  explicit FunctionArray(std::vector<std::unique_ptr<Function>> parts) : parts_(std::move(parts)) {}

  int inputs() const override { return parts_.front()->inputs(); }
  int outputs() const override { return static_cast<int>(parts_.size()); }
  // Each part writes its single output into its own slot, so output i is the result of part i.
  void Call(const float* in, float* out) const override {
    for (size_t i = 0; i < parts_.size(); ++i) parts_[i]->Call(in, &out[i]);
  }

 private:
  std::vector<std::unique_ptr<Function>> parts_;
};

}  // namespace

// Clears `out` first; on false it may still hold the numbers read before the bad item. An empty
// array gives true with `out` empty, and non-finite numbers are rejected.
bool ReadNumbers(QPDFObjectHandle object, std::vector<float>* out) {
  out->clear();
  if (!object.isArray()) return false;
  const int size = object.getArrayNItems();
  out->reserve(size);
  for (int i = 0; i < size; ++i) {
    QPDFObjectHandle item = object.getArrayItem(i);
    if (!item.isNumber()) return false;
    const double value = item.getNumericValue();
    if (!std::isfinite(value)) return false;
    out->push_back(static_cast<float>(value));
  }
  return true;
}

// `clipped` holds kMaxFunctionArity values; ReadBounds caps Domain at that many pairs, so every
// input fits.
void BoundedFunction::Call(const float* in, float* out) const {
  const int n = inputs();
  float clipped[kMaxFunctionArity];
  for (int i = 0; i < n; ++i) clipped[i] = Clip(in[i], domain_[2 * i], domain_[2 * i + 1]);
  Evaluate(clipped, out);
  // With a Range every output is clipped to its pair, NaN going to the low end; without one,
  // finite outputs pass through and only infinities and NaN become 0.
  for (int j = 0; j < outputs_; ++j) {
    if (has_range()) {
      out[j] = Clip(out[j], range_[2 * j], range_[2 * j + 1]);
    } else if (!std::isfinite(out[j])) {
      out[j] = 0;
    }
  }
}

// Domain and Range must each be a non-empty list of at most kMaxFunctionArity pairs with low ≤
// high; [0 1 0 1] gives two inputs. A Range also sets the output count, one per pair.
bool BoundedFunction::ReadBounds(QPDFObjectHandle dict, bool range_required) {
  if (!ReadNumbers(dict.getKey("/Domain"), &domain_)) return false;
  if (domain_.empty() || domain_.size() % 2 != 0 ||
      domain_.size() > 2 * static_cast<size_t>(kMaxFunctionArity)) {
    return false;
  }
  for (size_t i = 0; i < domain_.size(); i += 2) {
    if (domain_[i] > domain_[i + 1]) return false;
  }
  QPDFObjectHandle range = dict.getKey("/Range");
  // A missing Range succeeds unless required, leaving outputs_ for the concrete type to set.
  if (range.isNull()) return !range_required;
  if (!ReadNumbers(range, &range_)) return false;
  if (range_.empty() || range_.size() % 2 != 0 ||
      range_.size() > 2 * static_cast<size_t>(kMaxFunctionArity)) {
    return false;
  }
  for (size_t i = 0; i < range_.size(); i += 2) {
    if (range_[i] > range_[i + 1]) return false;
  }
  outputs_ = static_cast<int>(range_.size() / 2);
  return true;
}

std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object, FunctionParse* parse) {
  // Every object attempted counts against functions_left, including ones rejected later, so a wide
  // tree of sub-functions runs out as surely as a deep one.
  if (parse->depth > kMaxFunctionDepth || parse->functions_left <= 0) return nullptr;
  --parse->functions_left;
  QPDFObjectHandle handle = object;
  QPDFObjectHandle dict;
  if (handle.isStream()) {
    dict = handle.getDict();
  } else if (handle.isDictionary()) {
    dict = handle;
  } else {
    return nullptr;
  }
  QPDFObjectHandle type = dict.getKey("/FunctionType");
  if (!type.isInteger()) return nullptr;
  std::unique_ptr<Function> function;
  switch (type.getIntValue()) {
    case 0:
      // Types 0 and 4 need stream data, so given as a plain dictionary they give null.
      if (handle.isStream()) function = SampledFunction::Parse(handle, parse);
      break;
    case 2:
      function = ExponentialFunction::Parse(dict);
      break;
    case 3:
      // Depth rises only around stitching functions, the only type here that parses sub-functions
      // through this call.
      ++parse->depth;
      function = StitchingFunction::Parse(dict, parse);
      --parse->depth;
      break;
    case 4:
      if (handle.isStream()) function = PostScriptFunction::Parse(handle, parse);
      break;
    default:
      break;
  }
  // The arity bounds apply to every type, whatever its own parser accepted.
  if (function && (function->inputs() < 1 || function->inputs() > kMaxFunctionArity ||
                   function->outputs() < 1 || function->outputs() > kMaxFunctionArity)) {
    return nullptr;
  }
  return function;
}

std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object) {
  // Any exception thrown while reading the objects gives null instead of propagating.
  try {
    FunctionParse parse;
    return ParseFunction(object, &parse);
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<Function> ParseFunction(const QPDFObjectHandle& object, size_t* budget) {
  try {
    FunctionParse parse;
    // The parse may use no more than `*budget`; with 10 MB available and 3 MB consumed, `*budget`
    // drops to 7 MB. A failed parse leaves `*budget` unchanged.
    parse.bytes_left = std::min(parse.bytes_left, *budget);
    const size_t available = parse.bytes_left;
    std::unique_ptr<Function> function = ParseFunction(object, &parse);
    if (function) *budget -= available - parse.bytes_left;
    return function;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<Function> ParseFunctions(const QPDFObjectHandle& object, int inputs) {
  try {
    QPDFObjectHandle handle = object;
    // One FunctionParse is shared by all array items, so the function count limit covers the whole
    // array, not each item.
    FunctionParse parse;
    if (!handle.isArray()) {
      std::unique_ptr<Function> function = ParseFunction(handle, &parse);
      if (!function || function->inputs() != inputs) return nullptr;
      return function;
    }
    const int size = handle.getArrayNItems();
    // Each item supplies one output, so the array length is bounded like an output count.
    if (size < 1 || size > kMaxFunctionArity) return nullptr;
    std::vector<std::unique_ptr<Function>> parts;
    for (int i = 0; i < size; ++i) {
      std::unique_ptr<Function> part = ParseFunction(handle.getArrayItem(i), &parse);
      if (!part || part->inputs() != inputs || part->outputs() != 1) return nullptr;
      parts.push_back(std::move(part));
    }
    // A one-item array gives its function itself, without a FunctionArray around it.
    if (parts.size() == 1) return std::move(parts.front());
    return std::make_unique<FunctionArray>(std::move(parts));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace engine::color
