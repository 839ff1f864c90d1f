// The raster a mesh shading paints into: an RGBA tile over the device area that will be
// asked for, filled triangle by triangle with Gouraud-interpolated colour, later triangles
// over earlier ones. Large areas are covered at a reduced resolution to bound memory.
#ifndef ENGINE_RENDER_SHADING_MESH_TILE_H_
#define ENGINE_RENDER_SHADING_MESH_TILE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/rect.h"
#include "engine/render/shading/color_ramp.h"

namespace engine::render {

// A mesh vertex in device space. Its colour is RGB (0 to 255 each) for a mesh without a
// Function, else the parametric value t in c[0].
struct MeshVertex {
  double x = 0, y = 0;
  float c[3] = {0, 0, 0};
};

class MeshTile {
 public:
  // Most pixels a tile holds; larger device areas are covered at a lower resolution.
  static constexpr int64_t kMaxPixels = 16 << 20;
  // How many times over all triangles together may fill the tile (at least kMinFills
  // pixels; each row a triangle crosses counts as one pixel at least), bounding the work of
  // hostile meshes of huge overlapping triangles or long slivers.
  static constexpr int64_t kFillsPerPixel = 8;
  static constexpr int64_t kMinFills = int64_t{1} << 22;

  // `ramp` (with the t range [t0, t1] it spans) colours parametric meshes; null for RGB
  // meshes.
  MeshTile(const geom::IntRect& device_area, std::shared_ptr<const ColorRamp> ramp, double t0,
           double t1);

  void FillTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
  // Whether the device-space box reaches the tile at all.
  bool Overlaps(double left, double top, double right, double bottom) const {
    return right >= area_.left && left <= area_.right && bottom >= area_.top && top <= area_.bottom;
  }
  // A device-space length in tile pixels.
  double ToTileLength(double length) const { return length / scale_; }
  // True once the fill budget is spent; further triangles are ignored.
  bool exhausted() const { return filled_ >= max_filled_; }

  // Copies device row `y` from column `x` into `rgba` (alpha 0 where nothing was painted).
  void Read(int x, int y, int length, uint8_t* rgba) const;

 private:
  void Store(uint8_t* pixel, const double* channels) const;

  geom::IntRect area_;
  // Device pixels per tile pixel along each axis.
  int scale_ = 1;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::shared_ptr<const ColorRamp> ramp_;
  double t0_, t_span_;
  int64_t filled_ = 0;
  int64_t max_filled_ = kMinFills;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_MESH_TILE_H_
