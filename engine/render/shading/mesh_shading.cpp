// Mesh shadings (types 4 to 7) as paint sources: the mesh is painted once into a tile over
// the device area, which Generate then reads.
#include <memory>
#include <string>
#include <utility>

#include "engine/color/stream_bytes.h"
#include "engine/render/shading/mesh_decoder.h"
#include "engine/render/shading/mesh_tile.h"
#include "engine/render/shading/shading_setup.h"

namespace engine::render {
namespace {

// Most decoded bytes of mesh data read from one stream.
constexpr size_t kMaxMeshData = size_t{64} << 20;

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
  std::unique_ptr<ColorRamp> ramp;
  if (setup.color.has_function()) {
    ramp = std::make_unique<ColorRamp>(setup.color, decoder.t0(), decoder.t1());
  }
  auto tile = std::make_unique<MeshTile>(setup.device_area, ramp.get(), decoder.t0(), decoder.t1());
  decoder.Paint(data, setup.shading_to_device, tile.get());
  return std::make_unique<MeshShading>(setup.frame, std::move(tile));
}

}  // namespace engine::render
