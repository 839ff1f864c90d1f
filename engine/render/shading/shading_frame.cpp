// The BBox clip and Background fill shared by all shading sources.
#include "engine/render/shading/shading_frame.h"

#include <cmath>

namespace engine::render {

// Composes so this map applies first: scaling by 2 (a = d = 2) then translating by 10 (n.e = 10)
// sends x = 3 to 3 * 2 + 10 = 16.
Affine Affine::Then(const Affine& n) const {
  return {a * n.a + b * n.c, a * n.b + b * n.d,       c * n.a + d * n.c,
          c * n.b + d * n.d, e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
}

bool Affine::Invert(Affine* inverse) const {
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return false;
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  const Affine result = {ia, ib, ic, id, -(e * ia + f * ic), -(e * ib + f * id)};
  // A tiny determinant can still overflow the entries, so each is checked before *inverse is
  // written.
  for (double v : {result.a, result.b, result.c, result.d, result.e, result.f}) {
    if (!std::isfinite(v)) return false;
  }
  *inverse = result;
  return true;
}

void FramedShadingSource::Generate(int x, int y, int length, uint8_t* rgba) const {
  if (length <= 0) return;
  GenerateShading(x, y, length, rgba);
  // With neither a BBox nor a Background, the subclass's output is final and the second pass is
  // skipped.
  if (!frame_.has_bbox && !frame_.has_background) return;
  const Affine& m = frame_.device_to_shading;
  double sx, sy;
  // Sampled at pixel centres; each step right by one device pixel adds (a, b) in shading space.
  m.Apply(x + 0.5, y + 0.5, &sx, &sy);
  for (int i = 0; i < length; ++i, sx += m.a, sy += m.b) {
    uint8_t* pixel = rgba + 4 * i;
    if (frame_.has_bbox && !(sx >= frame_.bbox_left && sx <= frame_.bbox_right &&
                             sy >= frame_.bbox_bottom && sy <= frame_.bbox_top)) {
      pixel[3] = 0;
      continue;
    }
    // Background fills only pixels the shading left fully transparent, and only inside the BBox;
    // partial alpha is kept.
    if (frame_.has_background && pixel[3] == 0) {
      pixel[0] = frame_.background[0];
      pixel[1] = frame_.background[1];
      pixel[2] = frame_.background[2];
      pixel[3] = 255;
    }
  }
}

}  // namespace engine::render
