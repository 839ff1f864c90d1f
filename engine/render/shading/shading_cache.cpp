// The per-document cache of shading functions and colour ramps.
#include "engine/render/shading/shading_cache.h"

#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_color.h"

namespace engine::render {
namespace {

// Function outputs beyond this are refused; no colour space has more components.
constexpr int kMaxFunctionOutputs = 64;

// Null when parsing fails, when the function takes other than `inputs` values, or when its output
// count lies outside [min_outputs, kMaxFunctionOutputs]; the upper bound keeps outputs within the
// fixed buffer ShadingColor::FunctionToRgb writes into.
std::unique_ptr<color::Function> ParseOne(QPDFObjectHandle object, int inputs, int min_outputs) {
  std::unique_ptr<color::Function> f = color::ParseFunction(object);
  if (!f || f->inputs() != inputs || f->outputs() < min_outputs ||
      f->outputs() > kMaxFunctionOutputs) {
    return nullptr;
  }
  return f;
}

}  // namespace

std::shared_ptr<const ShadingFunctions> ParseShadingFunctions(QPDFObjectHandle function,
                                                              int inputs) {
  auto functions = std::make_shared<ShadingFunctions>();
  if (function.isArray()) {
    const int count = function.getArrayNItems();
    // An array needs between one and kMaxComponents entries, each a function with at least one
    // output; whether the count matches the colour space is checked by ShadingColor::Parse.
    if (count < 1 || count > color::kMaxComponents) return nullptr;
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<color::Function> f = ParseOne(function.getArrayItem(i), inputs, 1);
      if (!f) return nullptr;
      functions->push_back(std::move(f));
    }
  } else {
    std::unique_ptr<color::Function> f = ParseOne(function, inputs, 1);
    if (!f) return nullptr;
    functions->push_back(std::move(f));
  }
  return functions;
}

std::shared_ptr<const ShadingFunctions> ShadingCache::Functions(const QPDFObjGen& id,
                                                                QPDFObjectHandle function,
                                                                int inputs) {
  // The input count is part of the key, so the same object asked for with different input counts
  // is parsed and stored separately.
  const auto key = std::make_pair(id, inputs);
  auto it = functions_.find(key);
  if (it != functions_.end()) return it->second;
  // A full map is emptied outright rather than trimmed; callers keep their shared_ptrs, so
  // functions already handed out stay alive.
  if (functions_.size() >= kMaxEntries) functions_.clear();
  std::shared_ptr<const ShadingFunctions> parsed = ParseShadingFunctions(function, inputs);
  // A null result is stored too, so a malformed entry is not parsed again on each use.
  functions_[key] = parsed;
  return parsed;
}

std::shared_ptr<const ColorRamp> ShadingCache::Ramp(const ShadingColor& color, double t0, double t1,
                                                    int size) {
  const RampKey key(color.functions().get(), &color.space(), t0, t1, size);
  auto it = ramps_.find(key);
  if (it != ramps_.end()) return it->second.ramp;
  auto ramp = std::make_shared<const ColorRamp>(color, t0, t1, size);
  // The ramp is built first so its size is known; if keeping it would pass either limit, every
  // ramp is dropped and the count restarts, and the new ramp is then stored even if it alone
  // exceeds kMaxRampBytes.
  if (ramps_.size() >= kMaxEntries || ramp_bytes_ + ramp->bytes() > kMaxRampBytes) {
    ramps_.clear();
    ramp_bytes_ = 0;
  }
  ramps_[key] = {color.functions(), color.space_handle(), ramp};
  ramp_bytes_ += ramp->bytes();
  return ramp;
}

}  // namespace engine::render
