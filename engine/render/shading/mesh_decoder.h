// Decodes the packed vertex data of mesh shadings (types 4 to 7: free-form and lattice
// triangle meshes, Coons and tensor-product patch meshes) and paints it onto a mesh tile.
#ifndef ENGINE_RENDER_SHADING_MESH_DECODER_H_
#define ENGINE_RENDER_SHADING_MESH_DECODER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/color/color_space.h"
#include "engine/render/shading/bit_reader.h"
#include "engine/render/shading/mesh_tile.h"
#include "engine/render/shading/shading_color.h"
#include "engine/render/shading/shading_frame.h"

namespace engine::render {

class MeshDecoder {
 public:
  // Most triangles one mesh may fill, patches counted after tessellation.
  static constexpr int64_t kMaxTriangles = int64_t{1} << 23;

  // Reads BitsPerCoordinate, BitsPerComponent, BitsPerFlag, VerticesPerRow and Decode for
  // a mesh of `type` coloured by `color` (which must outlive the decoder); false when they
  // are missing or malformed.
  bool Parse(QPDFObjectHandle dict, int type, const ShadingColor& color);

  // The t range of a parametric mesh (from Decode).
  double t0() const { return decode_[4]; }
  double t1() const { return decode_[5]; }

  // Paints the vertex data onto `tile`, mapping shading space by `to_device`. Data that
  // ends early ends the mesh; what was complete is painted.
  void Paint(const std::string& data, const Affine& to_device, MeshTile* tile);

 private:
  bool ReadPoint(BitReader& reader, double* x, double* y) const;
  bool ReadColor(BitReader& reader, float* c) const;
  bool ReadVertex(BitReader& reader, MeshVertex* vertex) const;
  void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
  void PaintFreeForm(BitReader& reader);
  void PaintLattice(BitReader& reader);
  void PaintPatches(BitReader& reader);

  int type_ = 0;
  const ShadingColor* color_ = nullptr;
  int bits_per_coordinate_ = 0, bits_per_component_ = 0, bits_per_flag_ = 0;
  int vertices_per_row_ = 0;
  // Colour values per vertex: 1 (t) with a Function, else the colour space's components.
  int values_ = 0;
  // xmin xmax ymin ymax, then a min and max per colour value.
  double decode_[4 + 2 * color::kMaxComponents] = {};
  Affine to_device_;
  MeshTile* tile_ = nullptr;
  int64_t triangles_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_MESH_DECODER_H_
