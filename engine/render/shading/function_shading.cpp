// Function-based shadings (type 1): the colour of every point is a 2-in function of its
// coordinates in the shading's domain space, mapped into shading space by Matrix.
#include <cmath>
#include <utility>

#include "engine/render/shading/shading_setup.h"

namespace engine::render {
namespace {

// Paints each device pixel by mapping its centre back into domain space and evaluating the colour
// function there; points outside Domain stay transparent.
class FunctionShading : public FramedShadingSource {
 public:
  FunctionShading(ShadingSetup setup, const double* domain, const Affine& device_to_domain)
      : FramedShadingSource(setup.frame),
        color_(std::move(setup.color)),
        x0_(domain[0]),
        x1_(domain[1]),
        y0_(domain[2]),
        y1_(domain[3]),
        device_to_domain_(device_to_domain) {}

 protected:
  void GenerateShading(int x, int y, int length, uint8_t* rgba) const override {
    const Affine& m = device_to_domain_;
    double dx, dy;
    m.Apply(x + 0.5, y + 0.5, &dx, &dy);
    // One device pixel along the row moves the domain point by (a, b) of the inverse matrix, so
    // the loop steps instead of transforming each pixel.
    for (int i = 0; i < length; ++i, dx += m.a, dy += m.b, rgba += 4) {
      // Written negated so that NaN coordinates also count as outside.
      if (!(dx >= x0_ && dx <= x1_ && dy >= y0_ && dy <= y1_)) {
        rgba[3] = 0;
        continue;
      }
      const float in[2] = {static_cast<float>(dx), static_cast<float>(dy)};
      color_.FunctionToRgb(in, rgba);
      rgba[3] = 255;
    }
  }

 private:
  ShadingColor color_;
  double x0_, x1_, y0_, y1_;
  Affine device_to_domain_;
};

}  // namespace

std::unique_ptr<PaintSource> MakeFunctionShading(ShadingSetup setup) {
  double domain[4] = {0, 1, 0, 1};
  QPDFObjectHandle domain_object = setup.dict.getKey("/Domain");
  // A missing Domain keeps [0 1 0 1]; one present but not four numbers rejects the shading.
  if (!domain_object.isNull() && !ReadNumbers(domain_object, 4, domain)) return nullptr;
  // Equal bounds pass, giving a zero-width domain.
  if (domain[0] > domain[1] || domain[2] > domain[3]) return nullptr;
  Affine matrix;
  QPDFObjectHandle matrix_object = setup.dict.getKey("/Matrix");
  if (!matrix_object.isNull()) {
    double m[6];
    if (!ReadNumbers(matrix_object, 6, m)) return nullptr;
    matrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
  }
  Affine domain_to_device = matrix.Then(setup.shading_to_device);
  Affine device_to_domain;
  // The pixel loop needs device-to-domain, so a singular Matrix or device transform yields no
  // shading.
  if (!domain_to_device.Invert(&device_to_domain)) return nullptr;
  return std::make_unique<FunctionShading>(std::move(setup), domain, device_to_domain);
}

}  // namespace engine::render
