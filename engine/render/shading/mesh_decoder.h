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
#include "engine/render/shading/tensor_patch.h"

namespace engine::render {

// Receives the decoded pieces of a mesh in device space, in painting order.
class MeshSink {
 public:
  virtual ~MeshSink() = default;
  virtual void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) = 0;
  // Takes a patch, to be cut into at most `max_divisions` steps along each side; returns
  // the number of triangles it made.
  virtual int Patch(const TensorPatch& patch, int max_divisions) = 0;
  // True when the sink takes nothing more.
  virtual bool Full() const = 0;
};

class MeshDecoder {
 public:
  // Most triangles one mesh may fill, patches counted after tessellation.
  static constexpr int64_t kMaxTriangles = int64_t{1} << 22;

  // Reads BitsPerCoordinate, BitsPerComponent, BitsPerFlag, VerticesPerRow and Decode for
  // a mesh of `type` coloured by `color` (which must outlive the decoder); false when they
  // are missing or malformed.
  bool Parse(QPDFObjectHandle dict, int type, const ShadingColor& color);

  // The t range of a parametric mesh (from Decode).
  double t0() const { return decode_[4]; }
  double t1() const { return decode_[5]; }

  // Decodes the vertex data into `sink`, mapping shading space by `to_device`. Data that
  // ends early ends the mesh; what was complete is delivered.
  void Decode(const std::string& data, const Affine& to_device, MeshSink* sink);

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
  MeshSink* sink_ = nullptr;
  int64_t triangles_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_MESH_DECODER_H_
