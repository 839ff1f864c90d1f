// Rectangles: Rect in page or user space (y up, floats), IntRect in device pixels
// (y down, right and bottom exclusive).
#ifndef ENGINE_GEOM_RECT_H_
#define ENGINE_GEOM_RECT_H_

#include <algorithm>

#include "engine/geom/matrix.h"

namespace engine::geom {

struct Rect {
  float left = 0, bottom = 0, right = 0, top = 0;

  bool IsEmpty() const { return !(left < right && bottom < top); }
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  // Orders the edges so that left <= right and bottom <= top.
  Rect Normalized() const {
    return {std::min(left, right), std::min(bottom, top), std::max(left, right),
            std::max(bottom, top)};
  }
  Rect Intersect(const Rect& o) const {
    return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right),
            std::min(top, o.top)};
  }
  Rect Union(const Rect& o) const {
    return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right),
            std::max(top, o.top)};
  }
  // Bounding box of the four transformed corners.
  Rect Transform(const Matrix& m) const;
};

struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  IntRect Intersect(const IntRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
};

}  // namespace engine::geom

#endif  // ENGINE_GEOM_RECT_H_
