// Axial shadings (type 2): colour varies along the line from (x0, y0) to (x1, y1) and is
// constant on lines perpendicular to it.
#include <cmath>
#include <utility>

#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_setup.h"

namespace engine::render {

// Reads the Domain and Extend entries shared by axial and radial shadings.
bool ReadDomainAndExtend(QPDFObjectHandle dict, double* t0, double* t1, bool* extend0,
                         bool* extend1) {
  double domain[2] = {0, 1};
  QPDFObjectHandle domain_object = dict.getKey("/Domain");
  if (!domain_object.isNull() && !ReadNumbers(domain_object, 2, domain)) return false;
  *t0 = domain[0];
  *t1 = domain[1];
  *extend0 = *extend1 = false;
  QPDFObjectHandle extend = dict.getKey("/Extend");
  if (extend.isArray() && extend.getArrayNItems() == 2) {
    QPDFObjectHandle e0 = extend.getArrayItem(0), e1 = extend.getArrayItem(1);
    *extend0 = e0.isBool() && e0.getBoolValue();
    *extend1 = e1.isBool() && e1.getBoolValue();
  }
  return true;
}

namespace {

class AxialShading : public FramedShadingSource {
 public:
  AxialShading(ShadingSetup setup, const double* coords, double t0, double t1, bool extend0,
               bool extend1)
      : FramedShadingSource(setup.frame),
        ramp_(setup.color, t0, t1),
        extend0_(extend0),
        extend1_(extend1) {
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
      const uint8_t* rgb = ramp_.At(s);
      rgba[0] = rgb[0];
      rgba[1] = rgb[1];
      rgba[2] = rgb[2];
      rgba[3] = 255;
    }
  }

 private:
  ColorRamp ramp_;
  bool extend0_, extend1_;
  double ds_dx_ = 0, ds_dy_ = 0, s_origin_ = 0;
};

// Paints nothing: the geometry of the shading is degenerate. Background and BBox still
// apply through the frame.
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

std::unique_ptr<PaintSource> MakeAxialShading(ShadingSetup setup) {
  double coords[4];
  if (!ReadNumbers(setup.dict.getKey("/Coords"), 4, coords)) return nullptr;
  double t0, t1;
  bool extend0, extend1;
  if (!ReadDomainAndExtend(setup.dict, &t0, &t1, &extend0, &extend1)) return nullptr;
  const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0) || !std::isfinite(length2)) return MakeEmptyShading(setup.frame);
  return std::make_unique<AxialShading>(std::move(setup), coords, t0, t1, extend0, extend1);
}

}  // namespace engine::render
