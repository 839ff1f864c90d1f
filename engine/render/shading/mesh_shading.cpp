// Mesh shadings (types 4 to 7) as paint sources: the mesh is painted once into a tile over
// the part of the device area it reaches, which Generate then reads.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/color/stream_bytes.h"
#include "engine/render/shading/mesh_decoder.h"
#include "engine/render/shading/mesh_tile.h"
#include "engine/render/shading/shading_setup.h"
#include "engine/render/shading/tensor_patch.h"

namespace engine::render {
namespace {

// Most decoded bytes of mesh data read from one stream.
constexpr size_t kMaxMeshData = size_t{64} << 20;

// Collects the device-space bounds of a mesh, so the tile covers no more than needed.
class BoundsSink : public MeshSink {
 public:
  void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) override {
    Add(a.x, a.y);
    Add(b.x, b.y);
    Add(c.x, c.y);
  }
  int Patch(const TensorPatch& patch, int max_divisions) override {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) Add(patch.x[i][j], patch.y[i][j]);
    }
    return 1;
  }
  bool Full() const override { return false; }

  // The bounds as whole device pixels within `area`; empty when nothing was seen.
  geom::IntRect Within(const geom::IntRect& area) const {
    if (!(left_ <= right_ && top_ <= bottom_)) return {0, 0, 0, 0};
    const auto clamp = [](double v, int low, int high) {
      return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
    };
    return {clamp(std::floor(left_), area.left, area.right),
            clamp(std::floor(top_), area.top, area.bottom),
            clamp(std::ceil(right_) + 1, area.left, area.right),
            clamp(std::ceil(bottom_) + 1, area.top, area.bottom)};
  }

 private:
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    left_ = std::min(left_, x);
    right_ = std::max(right_, x);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y);
  }

  double left_ = INFINITY, top_ = INFINITY, right_ = -INFINITY, bottom_ = -INFINITY;
};

class TileSink : public MeshSink {
 public:
  explicit TileSink(MeshTile* tile) : tile_(tile) {}
  void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) override {
    tile_->FillTriangle(a, b, c);
  }
  int Patch(const TensorPatch& patch, int max_divisions) override {
    return FillPatch(patch, max_divisions, tile_);
  }
  bool Full() const override { return tile_->exhausted(); }

 private:
  MeshTile* tile_;
};

class MeshShading : public FramedShadingSource {
 public:
  MeshShading(const ShadingFrame& frame, std::unique_ptr<MeshTile> tile)
      : FramedShadingSource(frame), tile_(std::move(tile)) {}

 protected:
  void GenerateShading(int x, int y, int length, uint8_t* rgba) const override {
    tile_->Read(x, y, length, rgba);
  }

 private:
  std::unique_ptr<MeshTile> tile_;
};

}  // namespace

std::unique_ptr<PaintSource> MakeMeshShading(ShadingSetup setup, int type) {
  if (!setup.stream.isStream()) return nullptr;
  MeshDecoder decoder;
  if (!decoder.Parse(setup.dict, type, setup.color)) return nullptr;
  // Data that fails to decode part-way still paints the part that decoded.
  const std::string data = color::ReadStreamBytes(setup.stream, kMaxMeshData);
  BoundsSink bounds;
  decoder.Decode(data, setup.shading_to_device, &bounds);
  const geom::IntRect area = bounds.Within(setup.device_area);
  if (area.IsEmpty()) return MakeEmptyShading(setup.frame);
  // t may run back and forth over the mesh: the finest ramp.
  std::shared_ptr<const ColorRamp> ramp;
  if (setup.color.has_function()) {
    ramp = RampFor(setup, decoder.t0(), decoder.t1(), ColorRamp::kMaxSize);
  }
  auto tile = std::make_unique<MeshTile>(area, ramp, decoder.t0(), decoder.t1());
  TileSink sink(tile.get());
  decoder.Decode(data, setup.shading_to_device, &sink);
  return std::make_unique<MeshShading>(setup.frame, std::move(tile));
}

}  // namespace engine::render
