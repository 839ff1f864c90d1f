// The parts every shading shares: the device-to-shading mapping in double precision, the
// BBox clip and the Background colour, applied around the type-specific colour generation.
#ifndef ENGINE_RENDER_SHADING_SHADING_FRAME_H_
#define ENGINE_RENDER_SHADING_SHADING_FRAME_H_

#include <cstdint>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/render/paint_source.h"

namespace engine::render {

// An affine map in double precision, so that device pixels far from the origin still map
// back to shading space accurately: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine From(const geom::Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
  // This map followed by `next`.
  Affine Then(const Affine& next) const;
  // False when the map is singular or not finite.
  bool Invert(Affine* inverse) const;
  void Apply(double x, double y, double* out_x, double* out_y) const {
    *out_x = a * x + c * y + e;
    *out_y = b * x + d * y + f;
  }
};

struct ShadingFrame {
  // Device pixels to shading space.
  Affine device_to_shading;
  bool has_bbox = false;
  // The BBox in shading space, normalized.
  double bbox_left = 0, bbox_bottom = 0, bbox_right = 0, bbox_top = 0;
  bool has_background = false;
  uint8_t background[3] = {0, 0, 0};
};

// A shading source: the subclass generates the shading's own colours, the frame clips them
// to the BBox and fills what the shading leaves uncovered with the Background.
class FramedShadingSource : public PaintSource {
 public:
  explicit FramedShadingSource(const ShadingFrame& frame) : frame_(frame) {}

  void Generate(int x, int y, int length, uint8_t* rgba) const final;

 protected:
  // Writes the shading's colours, alpha 0 where it paints nothing.
  virtual void GenerateShading(int x, int y, int length, uint8_t* rgba) const = 0;

  const ShadingFrame& frame() const { return frame_; }

 private:
  ShadingFrame frame_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_SHADING_FRAME_H_
