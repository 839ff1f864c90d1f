// Tensor-product patches (the form Coons patches are converted to as well): evaluating the
// bicubic surface and cutting it into triangles for the mesh tile.
#ifndef ENGINE_RENDER_SHADING_TENSOR_PATCH_H_
#define ENGINE_RENDER_SHADING_TENSOR_PATCH_H_

#include "engine/render/shading/mesh_tile.h"

namespace engine::render {

struct TensorPatch {
  // Control points p[i][j] in device space: i steps along u, j along v (ISO 32000-1,
  // 8.7.4.5.8).
  double x[4][4] = {};
  double y[4][4] = {};
  // Corner colours at (u, v) = (0, 0), (0, 1), (1, 1) and (1, 0).
  float color[4][3] = {};

  // Fills the four interior points of a Coons patch from its twelve boundary points.
  void CompleteCoons();
};

// Cuts the patch into a grid of triangles fine enough for its size on the tile (at most
// `max_divisions` steps along each side) and fills them, larger v and then larger u
// painted last. Returns the number of triangles filled.
int FillPatch(const TensorPatch& patch, int max_divisions, MeshTile* tile);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_TENSOR_PATCH_H_
