// What shadings parse and sample, kept per document, so that a shading painted many times
// (one sh operator per small shape is common) parses its functions and samples its colour
// ramp once.
#ifndef ENGINE_RENDER_SHADING_SHADING_CACHE_H_
#define ENGINE_RENDER_SHADING_SHADING_CACHE_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/function.h"
#include "engine/doc/document.h"

namespace engine::render {

class ColorRamp;
class ShadingColor;

// A shading's Function entry: one function, or one per colour component.
using ShadingFunctions = std::vector<std::unique_ptr<color::Function>>;

class ShadingCache : public doc::DocumentCache {
 public:
  // Most entries of each kind kept; a kind starts over when it is full.
  static constexpr size_t kMaxEntries = 512;
  // Ramps are kept up to this many bytes: one a shading is worth keeping while it is painted
  // again and again, but a document of many shadings each painted once would otherwise keep
  // every ramp it ever sampled.
  static constexpr size_t kMaxRampBytes = 192 << 10;

  // The parsed Function entry `function`, each function taking `inputs` values; null when
  // it is malformed. Parsed on first use. `id` names the entry: the function object when it
  // is indirect, else the (indirect) shading object holding it.
  std::shared_ptr<const ShadingFunctions> Functions(const QPDFObjGen& id, QPDFObjectHandle function,
                                                    int inputs);

  // The ramp of `color` (whose functions came from Functions) over [t0, t1] with `size`
  // entries, made on first use.
  std::shared_ptr<const ColorRamp> Ramp(const ShadingColor& color, double t0, double t1, int size);

  // The bytes the cached ramps hold.
  size_t ramp_bytes() const { return ramp_bytes_; }

 private:
  std::map<std::pair<QPDFObjGen, int>, std::shared_ptr<const ShadingFunctions>> functions_;
  // A ramp depends on the functions and the colour space (a named space on the resources it
  // was resolved against); the entry holds both so that their addresses are not reused.
  using RampKey =
      std::tuple<const ShadingFunctions*, const color::ColorSpace*, double, double, int>;
  struct RampEntry {
    std::shared_ptr<const ShadingFunctions> functions;
    std::shared_ptr<const color::ColorSpace> space;
    std::shared_ptr<const ColorRamp> ramp;
  };
  std::map<RampKey, RampEntry> ramps_;
  size_t ramp_bytes_ = 0;
};

// Parses a Function entry without caching: a function or an array of one-output functions,
// each taking `inputs` values; null when malformed.
std::shared_ptr<const ShadingFunctions> ParseShadingFunctions(QPDFObjectHandle function,
                                                              int inputs);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_SHADING_CACHE_H_
