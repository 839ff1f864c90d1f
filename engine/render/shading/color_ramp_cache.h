// Colour ramps kept per document, so that a shading painted many times (one sh operator
// per small shape is common) samples its functions once.
#ifndef ENGINE_RENDER_SHADING_COLOR_RAMP_CACHE_H_
#define ENGINE_RENDER_SHADING_COLOR_RAMP_CACHE_H_

#include <qpdf/QPDFObjGen.hh>

#include <map>
#include <memory>
#include <tuple>

#include "engine/doc/document.h"
#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_color.h"

namespace engine::render {

class ColorRampCache : public doc::DocumentCache {
 public:
  // Most ramps kept; the cache starts over when it is full.
  static constexpr size_t kMaxRamps = 512;

  // The ramp of the shading object `shading` (coloured by `color`) over [t0, t1] with `size`
  // entries, made on first use.
  std::shared_ptr<const ColorRamp> Get(const QPDFObjGen& shading, const ShadingColor& color,
                                       double t0, double t1, int size);

 private:
  // The colour space is part of the key because a named space depends on the resources it
  // was resolved against; the entry holds it so that its address is not reused.
  using Key = std::tuple<QPDFObjGen, const color::ColorSpace*, double, double, int>;
  struct Entry {
    std::shared_ptr<const color::ColorSpace> space;
    std::shared_ptr<const ColorRamp> ramp;
  };
  std::map<Key, Entry> ramps_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_COLOR_RAMP_CACHE_H_
