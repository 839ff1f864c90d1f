// Transforming rectangles.
#include "engine/geom/rect.h"

namespace engine::geom {

// All four corners are needed because rotation or skew can move any of them to an extreme.
// Rotating {0,0,2,1} by (0,1,-1,0,0,0) gives corners (0,0), (0,2), (-1,0) and (-1,2), hence
// {-1,0,0,2}.
Rect Rect::Transform(const Matrix& m) const {
  const Point corners[4] = {m.Apply({left, bottom}), m.Apply({right, bottom}), m.Apply({left, top}),
                            m.Apply({right, top})};
  // Seeding from the first corner makes the loop's min and max start from a real value.
  Rect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  return r;
}

}  // namespace engine::geom
