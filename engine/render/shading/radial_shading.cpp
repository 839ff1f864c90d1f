// Radial shadings (type 3): colour varies over a family of circles blended between a start
// circle and an end circle (ISO 32000-1, 8.7.4.5.4).
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_setup.h"

namespace engine::render {
namespace {

class RadialShading : public FramedShadingSource {
 public:
  RadialShading(ShadingSetup setup, const double* coords, const Parametric& parametric)
      : FramedShadingSource(setup.frame),
        ramp_(RampFor(setup, parametric.t0, parametric.t1, DeviceLength(setup, coords))),
        x0_(coords[0]),
        y0_(coords[1]),
        r0_(coords[2]),
        cdx_(coords[3] - coords[0]),
        cdy_(coords[4] - coords[1]),
        dr_(coords[5] - coords[2]),
        a_(cdx_ * cdx_ + cdy_ * cdy_ - dr_ * dr_),
        extend0_(parametric.extend0),
        extend1_(parametric.extend1) {}

 protected:
  void GenerateShading(int x, int y, int length, uint8_t* rgba) const override {
    const Affine& m = frame().device_to_shading;
    double px, py;
    m.Apply(x + 0.5, y + 0.5, &px, &py);
    for (int i = 0; i < length; ++i, px += m.a, py += m.b, rgba += 4) {
      double s;
      if (!Solve(px, py, &s)) {
        rgba[3] = 0;
        continue;
      }
      ramp_->Paint(s, rgba);
    }
  }

 private:
  // The circle at s has centre (x0, y0) + s (cdx, cdy) and radius r0 + s dr. A point lies on
  // it when a s^2 - 2 b s + c = 0; the largest s whose circle exists (radius >= 0) and lies
  // within [0, 1] or an extended side wins.
  bool Solve(double px, double py, double* s) const {
    const double pdx = px - x0_, pdy = py - y0_;
    const double b = pdx * cdx_ + pdy * cdy_ + r0_ * dr_;
    const double c = pdx * pdx + pdy * pdy - r0_ * r0_;
    if (a_ == 0) {
      if (b == 0) return false;
      return Accept(c / (2 * b), s);
    }
    const double discriminant = b * b - a_ * c;
    if (!(discriminant >= 0)) return false;
    // The numerically stable pair of roots: q / a and c / q.
    const double q = b + std::copysign(std::sqrt(discriminant), b);
    double r1 = q / a_, r2 = q != 0 ? c / q : r1;
    if (r1 < r2) std::swap(r1, r2);
    return Accept(r1, s) || Accept(r2, s);
  }

  bool Accept(double candidate, double* s) const {
    if (!std::isfinite(candidate)) return false;
    if (r0_ + candidate * dr_ < 0) return false;
    if (candidate < 0 && !extend0_) return false;
    if (candidate > 1 && !extend1_) return false;
    *s = candidate;
    return true;
  }

  // How far, in device pixels, a point of the circle moves at most as s runs from 0 to 1.
  static double DeviceLength(const ShadingSetup& setup, const double* coords) {
    const Affine& m = setup.shading_to_device;
    const double scale = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    const double travel =
        std::hypot(coords[3] - coords[0], coords[4] - coords[1]) + std::fabs(coords[5] - coords[2]);
    return scale * travel;
  }

  std::shared_ptr<const ColorRamp> ramp_;
  double x0_, y0_, r0_, cdx_, cdy_, dr_, a_;
  bool extend0_, extend1_;
};

}  // namespace

std::unique_ptr<PaintSource> MakeRadialShading(ShadingSetup setup) {
  double coords[6];
  if (!ReadNumbers(setup.dict.getKey("/Coords"), 6, coords)) return nullptr;
  if (coords[2] < 0 || coords[5] < 0) return nullptr;
  Parametric parametric;
  if (!ReadParametric(setup.dict, &parametric)) return nullptr;
  if (coords[2] == 0 && coords[5] == 0) return MakeEmptyShading(setup.frame);
  return std::make_unique<RadialShading>(std::move(setup), coords, parametric);
}

}  // namespace engine::render
