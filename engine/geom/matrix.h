// Affine 2-D matrix (a b c d e f) in single precision, the engine's transform everywhere:
// x' = a*x + c*y + e, y' = b*x + d*y + f.
#ifndef ENGINE_GEOM_MATRIX_H_
#define ENGINE_GEOM_MATRIX_H_

#include "engine/geom/point.h"

namespace engine::geom {

struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  constexpr Matrix() = default;
  constexpr Matrix(float a, float b, float c, float d, float e, float f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}

  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

  // This transform followed by `next`.
  Matrix Then(const Matrix& next) const {
    return Matrix(a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c,
                  c * next.b + d * next.d, e * next.a + f * next.c + next.e,
                  e * next.b + f * next.d + next.f);
  }

  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The linear part only, for vectors.
  Point ApplyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

  float Determinant() const { return a * d - b * c; }

  // The inverse; the identity when the determinant is exactly 0.
  Matrix Inverse() const;

  // Scale of a unit length along x and y, for line widths and glyph sizes.
  float XScale() const;
  float YScale() const;
};

}  // namespace engine::geom

#endif  // ENGINE_GEOM_MATRIX_H_
