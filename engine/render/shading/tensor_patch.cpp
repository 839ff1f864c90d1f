// Tensor-product patch evaluation and tessellation.
#include "engine/render/shading/tensor_patch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {
namespace {

// Device pixels a tessellation step aims to span.
constexpr double kStepPixels = 6;

void Bernstein(double t, double* b) {
  const double s = 1 - t;
  b[0] = s * s * s;
  b[1] = 3 * t * s * s;
  b[2] = 3 * t * t * s;
  b[3] = t * t * t;
}

// Sets the four interior control points from the twelve boundary ones. The weights are -4, 6, 6,
// -2, -2, 3, 3 and -1 over 9, and they sum to 1, so moving the boundary moves the interior with
// it. For example, with p[i][j] = i the boundary gives p[1][1] = (0 + 6 - 6 + 12 - 3) / 9 = 1,
// which keeps the grid linear.
void CompleteInterior(double p[4][4]) {
  p[1][1] = (-4 * p[0][0] + 6 * (p[0][1] + p[1][0]) - 2 * (p[0][3] + p[3][0]) +
             3 * (p[3][1] + p[1][3]) - p[3][3]) /
            9;
  p[1][2] = (-4 * p[0][3] + 6 * (p[0][2] + p[1][3]) - 2 * (p[0][0] + p[3][3]) +
             3 * (p[3][2] + p[1][0]) - p[3][0]) /
            9;
  p[2][1] = (-4 * p[3][0] + 6 * (p[3][1] + p[2][0]) - 2 * (p[3][3] + p[0][0]) +
             3 * (p[0][1] + p[2][3]) - p[0][3]) /
            9;
  p[2][2] = (-4 * p[3][3] + 6 * (p[3][2] + p[2][3]) - 2 * (p[3][0] + p[0][3]) +
             3 * (p[0][2] + p[2][0]) - p[0][0]) /
            9;
}

}  // namespace

// Only the interior points are written, so all twelve boundary points of x and y must already be
// set.
void TensorPatch::CompleteCoons() {
  CompleteInterior(x);
  CompleteInterior(y);
}

int FillPatch(const TensorPatch& patch, int max_divisions, MeshTile* tile) {
  // The box is seeded from the first control point. A single non-finite point aborts the fill
  // before anything is painted.
  double left = patch.x[0][0], right = left, top = patch.y[0][0], bottom = top;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!std::isfinite(patch.x[i][j]) || !std::isfinite(patch.y[i][j])) return 0;
      left = std::min(left, patch.x[i][j]);
      right = std::max(right, patch.x[i][j]);
      top = std::min(top, patch.y[i][j]);
      bottom = std::max(bottom, patch.y[i][j]);
    }
  }
  // The surface lies inside the hull of its control points: nothing to do off the tile.
  if (!tile->Overlaps(left, top, right, bottom)) return 0;
  // The larger side of the box sets the step count, n = ceil(extent / 6), clamped to [1, max(1,
  // max_divisions)]. For example, an extent of 40 gives 7 steps, max_divisions 4 gives 4, and
  // max_divisions 0 still gives 1.
  const double extent = tile->ToTileLength(std::max(right - left, bottom - top));
  const int n = static_cast<int>(std::clamp(std::ceil(extent / kStepPixels), 1.0,
                                            static_cast<double>(std::max(1, max_divisions))));

  // Both u and v are sampled at k / n, so one table of weights serves both. Row k holds entries
  // k*4 to k*4+3.
  std::vector<double> bu((n + 1) * 4);
  for (int k = 0; k <= n; ++k) Bernstein(static_cast<double>(k) / n, &bu[k * 4]);
  // grid[(row * (n + 1)) + col]: row steps along v, col along u.
  std::vector<MeshVertex> grid((n + 1) * (n + 1));
  for (int row = 0; row <= n; ++row) {
    const double* bv = &bu[row * 4];
    const double v = static_cast<double>(row) / n;
    for (int col = 0; col <= n; ++col) {
      const double* bc = &bu[col * 4];
      const double u = static_cast<double>(col) / n;
      MeshVertex& vertex = grid[row * (n + 1) + col];
      double px = 0, py = 0;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          // i follows u and j follows v, matching the index order of x[i][j] and y[i][j].
          const double w = bc[i] * bv[j];
          px += w * patch.x[i][j];
          py += w * patch.y[i][j];
        }
      }
      vertex.x = px;
      vertex.y = py;
      // Colour is bilinear in (u, v) over the corners, not Bezier-weighted. color[0] to color[3]
      // pair with w00, w03, w33 and w30, so at u = v = 0.5 each corner weighs 0.25.
      const double w00 = (1 - u) * (1 - v), w03 = (1 - u) * v, w33 = u * v, w30 = u * (1 - v);
      for (int k = 0; k < 3; ++k) {
        vertex.c[k] = static_cast<float>(w00 * patch.color[0][k] + w03 * patch.color[1][k] +
                                         w33 * patch.color[2][k] + w30 * patch.color[3][k]);
      }
    }
  }
  // Each grid cell becomes two triangles that share the b-c diagonal. Rows go outermost, so larger
  // v is painted over smaller v.
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) {
      const MeshVertex& a = grid[row * (n + 1) + col];
      const MeshVertex& b = grid[row * (n + 1) + col + 1];
      const MeshVertex& c = grid[(row + 1) * (n + 1) + col];
      const MeshVertex& d = grid[(row + 1) * (n + 1) + col + 1];
      tile->FillTriangle(a, b, c);
      tile->FillTriangle(b, d, c);
    }
  }
  // The count is 2n², for example 98 for n = 7, including triangles that fall partly off the tile.
  return 2 * n * n;
}

}  // namespace engine::render
