// Matrix inverse and scale factors.
#include "engine/geom/matrix.h"

#include <cmath>

namespace engine::geom {

// Only an exactly zero determinant falls back to the identity; a nearly singular matrix still
// inverts, to very large coefficients.
Matrix Matrix::Inverse() const {
  const float det = Determinant();
  if (det == 0) return Matrix();
  const float inv = 1.0f / det;
  return Matrix(d * inv, -b * inv, -c * inv, a * inv, (c * f - d * e) * inv, (b * e - a * f) * inv);
}

// The length of the image of the unit x vector, ApplyVector({1,0}) = (a,b).
float Matrix::XScale() const { return std::hypot(a, b); }
float Matrix::YScale() const { return std::hypot(c, d); }

}  // namespace engine::geom
