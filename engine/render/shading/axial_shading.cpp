// Axial shadings (type 2): colour varies along the line from (x0, y0) to (x1, y1) and is
// constant on lines perpendicular to it.
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_setup.h"

namespace engine::render {
namespace {

class AxialShading : public FramedShadingSource {
 public:
  AxialShading(ShadingSetup setup, const double* coords, const Parametric& parametric)
      : FramedShadingSource(setup.frame),
        ramp_(RampFor(setup, parametric.t0, parametric.t1, DeviceLength(setup, coords))),
        extend0_(parametric.extend0),
        extend1_(parametric.extend1) {
    // s(x, y) = ((x - x0) dx + (y - y0) dy) / (dx^2 + dy^2), as a linear form over device
    // pixels: s = ds_dx * px + ds_dy * py + s_origin.
    const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
    const double length2 = dx * dx + dy * dy;
    const Affine& m = frame().device_to_shading;
    ds_dx_ = (m.a * dx + m.b * dy) / length2;
    ds_dy_ = (m.c * dx + m.d * dy) / length2;
    s_origin_ = ((m.e - coords[0]) * dx + (m.f - coords[1]) * dy) / length2;
  }

 protected:
  void GenerateShading(int x, int y, int length, uint8_t* rgba) const override {
    double s = ds_dx_ * (x + 0.5) + ds_dy_ * (y + 0.5) + s_origin_;
    for (int i = 0; i < length; ++i, s += ds_dx_, rgba += 4) {
      if ((s < 0 && !extend0_) || (s > 1 && !extend1_) || std::isnan(s)) {
        rgba[3] = 0;
        continue;
      }
      ramp_->Paint(s, rgba);
    }
  }

 private:
  // The length of the axis in device pixels.
  static double DeviceLength(const ShadingSetup& setup, const double* coords) {
    const Affine& m = setup.shading_to_device;
    const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
    return std::hypot(m.a * dx + m.c * dy, m.b * dx + m.d * dy);
  }

  std::shared_ptr<const ColorRamp> ramp_;
  bool extend0_, extend1_;
  double ds_dx_ = 0, ds_dy_ = 0, s_origin_ = 0;
};

}  // namespace

std::unique_ptr<PaintSource> MakeAxialShading(ShadingSetup setup) {
  double coords[4];
  if (!ReadNumbers(setup.dict.getKey("/Coords"), 4, coords)) return nullptr;
  Parametric parametric;
  if (!ReadParametric(setup.dict, &parametric)) return nullptr;
  const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0) || !std::isfinite(length2)) return MakeEmptyShading(setup.frame);
  return std::make_unique<AxialShading>(std::move(setup), coords, parametric);
}

}  // namespace engine::render
