// The per-document cache of shading colour ramps.
#include "engine/render/shading/color_ramp_cache.h"

namespace engine::render {

std::shared_ptr<const ColorRamp> ColorRampCache::Get(const QPDFObjGen& shading,
                                                     const ShadingColor& color, double t0,
                                                     double t1, int size) {
  const Key key(shading, &color.space(), t0, t1, size);
  auto it = ramps_.find(key);
  // A hit returns the shared ramp without sampling the functions again.
  if (it != ramps_.end()) return it->second.ramp;
  // Clears everything rather than evicting one entry; ramps already handed out stay alive through
  // the shared_ptrs their callers hold.
  if (ramps_.size() >= kMaxRamps) ramps_.clear();
  auto ramp = std::make_shared<const ColorRamp>(color, t0, t1, size);
  ramps_[key] = {color.space_handle(), ramp};
  return ramp;
}

}  // namespace engine::render
