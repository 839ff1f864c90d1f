// The entries axial and radial shadings share, and the shading that paints nothing.
#include "engine/render/shading/shading_setup.h"

#include <cmath>

#include "engine/render/shading/shading_cache.h"

namespace engine::render {

bool ReadParametric(QPDFObjectHandle dict, Parametric* parametric) {
  double domain[2] = {0, 1};
  QPDFObjectHandle domain_object = dict.getKey("/Domain");
  if (!domain_object.isNull() && !ReadNumbers(domain_object, 2, domain)) return false;
  parametric->t0 = domain[0];
  parametric->t1 = domain[1];
  QPDFObjectHandle extend = dict.getKey("/Extend");
  if (extend.isArray() && extend.getArrayNItems() == 2) {
    QPDFObjectHandle e0 = extend.getArrayItem(0), e1 = extend.getArrayItem(1);
    parametric->extend0 = e0.isBool() && e0.getBoolValue();
    parametric->extend1 = e1.isBool() && e1.getBoolValue();
  }
  return true;
}

std::shared_ptr<const ColorRamp> RampFor(const ShadingSetup& setup, double t0, double t1,
                                         double device_length) {
  const int size = std::isfinite(device_length) && device_length < ColorRamp::kMaxSize
                       ? static_cast<int>(device_length) + 2
                       : ColorRamp::kMaxSize;
  if (!setup.document || !setup.color.functions_cached()) {
    return std::make_shared<const ColorRamp>(setup.color, t0, t1, size);
  }
  return setup.document->cache<ShadingCache>().Ramp(setup.color, t0, t1, size);
}

namespace {

// Paints nothing of its own (degenerate geometry, or a mesh that misses the device area);
// Background and BBox still apply through the frame.
class EmptyShading : public FramedShadingSource {
 public:
  using FramedShadingSource::FramedShadingSource;

 protected:
  void GenerateShading(int x, int y, int length, uint8_t* rgba) const override {
    for (int i = 0; i < length; ++i) rgba[4 * i + 3] = 0;
  }
};

}  // namespace

std::unique_ptr<PaintSource> MakeEmptyShading(const ShadingFrame& frame) {
  return std::make_unique<EmptyShading>(frame);
}

}  // namespace engine::render
