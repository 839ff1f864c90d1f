// Mesh shading data: free-form triangles (type 4), lattices (type 5), Coons patches (type 6)
// and tensor-product patches (type 7), ISO 32000-1, 8.7.4.5.5 to 8.7.4.5.8.
#include "engine/render/shading/mesh_decoder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine::render {
namespace {

// Most tessellation steps along one side of a patch.
constexpr int kMaxPatchDivisions = 32;

bool ReadBits(QPDFObjectHandle dict, const char* key, int low, int high, int* bits) {
  QPDFObjectHandle object = dict.getKey(key);
  if (!object.isInteger()) return false;
  const long long value = object.getIntValue();
  if (value < low || value > high) return false;
  *bits = static_cast<int>(value);
  return true;
}

double DecodeValue(uint32_t raw, int bits, double low, double high) {
  const double max = bits == 32 ? 4294967295.0 : static_cast<double>((uint64_t{1} << bits) - 1);
  return low + raw * (high - low) / max;
}

// The boundary points of a patch in the order the data lists them, as (i, j) of p[i][j],
// then the four interior points of a tensor-product patch.
constexpr int kBoundary[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                  {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
constexpr int kInterior[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};

}  // namespace

bool MeshDecoder::Parse(QPDFObjectHandle dict, int type, const ShadingColor& color) {
  type_ = type;
  color_ = &color;
  if (!ReadBits(dict, "/BitsPerCoordinate", 1, 32, &bits_per_coordinate_)) return false;
  if (!ReadBits(dict, "/BitsPerComponent", 1, 16, &bits_per_component_)) return false;
  if (type == 5) {
    if (!ReadBits(dict, "/VerticesPerRow", 2, 1 << 20, &vertices_per_row_)) return false;
  } else if (!ReadBits(dict, "/BitsPerFlag", 1, 8, &bits_per_flag_)) {
    return false;
  }
  values_ = color.has_function() ? 1 : color.components();
  QPDFObjectHandle decode = dict.getKey("/Decode");
  const int count = 4 + 2 * values_;
  if (!decode.isArray() || decode.getArrayNItems() < count) return false;
  for (int i = 0; i < count; ++i) {
    if (!ReadNumber(decode.getArrayItem(i), &decode_[i])) return false;
  }
  return true;
}

bool MeshDecoder::ReadPoint(BitReader& reader, double* x, double* y) const {
  uint32_t rx, ry;
  if (!reader.Read(bits_per_coordinate_, &rx) || !reader.Read(bits_per_coordinate_, &ry)) {
    return false;
  }
  to_device_.Apply(DecodeValue(rx, bits_per_coordinate_, decode_[0], decode_[1]),
                   DecodeValue(ry, bits_per_coordinate_, decode_[2], decode_[3]), x, y);
  return true;
}

bool MeshDecoder::ReadColor(BitReader& reader, float* c) const {
  float values[color::kMaxComponents];
  for (int i = 0; i < values_; ++i) {
    uint32_t raw;
    if (!reader.Read(bits_per_component_, &raw)) return false;
    values[i] = static_cast<float>(
        DecodeValue(raw, bits_per_component_, decode_[4 + 2 * i], decode_[5 + 2 * i]));
  }
  if (color_->has_function()) {
    c[0] = values[0];
    return true;
  }
  uint8_t rgb[3];
  color_->ComponentsToRgb(values, rgb);
  for (int i = 0; i < 3; ++i) c[i] = rgb[i];
  return true;
}

bool MeshDecoder::ReadVertex(BitReader& reader, MeshVertex* vertex) const {
  return ReadPoint(reader, &vertex->x, &vertex->y) && ReadColor(reader, vertex->c);
}

void MeshDecoder::Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  ++triangles_;
  sink_->Triangle(a, b, c);
}

void MeshDecoder::Decode(const std::string& data, const Affine& to_device, MeshSink* sink) {
  to_device_ = to_device;
  sink_ = sink;
  triangles_ = 0;
  BitReader reader(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (type_ == 4) {
    PaintFreeForm(reader);
  } else if (type_ == 5) {
    PaintLattice(reader);
  } else {
    PaintPatches(reader);
  }
}

// Every vertex starts on a byte boundary. A flag of 0 starts a new triangle from three
// vertices; 1 and 2 add one vertex to the (b, c) or (a, c) edge of the previous triangle.
void MeshDecoder::PaintFreeForm(BitReader& reader) {
  MeshVertex a, b, c;
  bool have_previous = false;
  while (!reader.AtEnd() && triangles_ < kMaxTriangles && !sink_->Full()) {
    uint32_t flag;
    MeshVertex d;
    if (!reader.Read(bits_per_flag_, &flag) || !ReadVertex(reader, &d)) return;
    reader.Align();
    switch (flag & 3) {
      case 0: {
        MeshVertex e, f;
        uint32_t ignored;
        if (!reader.Read(bits_per_flag_, &ignored) || !ReadVertex(reader, &e)) return;
        reader.Align();
        if (!reader.Read(bits_per_flag_, &ignored) || !ReadVertex(reader, &f)) return;
        reader.Align();
        a = d;
        b = e;
        c = f;
        break;
      }
      case 1:
        if (!have_previous) continue;
        a = b;
        b = c;
        c = d;
        break;
      case 2:
        if (!have_previous) continue;
        b = c;
        c = d;
        break;
      default:
        return;
    }
    have_previous = true;
    Triangle(a, b, c);
  }
}

// Rows of VerticesPerRow vertices, each starting on a byte boundary; each pair of neighbouring rows
// forms a strip of quadrilaterals, each split into two triangles.
void MeshDecoder::PaintLattice(BitReader& reader) {
  std::vector<MeshVertex> previous, current;
  while (triangles_ < kMaxTriangles && !sink_->Full()) {
    current.clear();
    for (int i = 0; i < vertices_per_row_; ++i) {
      MeshVertex v;
      if (!ReadVertex(reader, &v)) return;
      reader.Align();
      current.push_back(v);
    }
    if (!previous.empty()) {
      for (int i = 0; i + 1 < vertices_per_row_; ++i) {
        Triangle(previous[i], previous[i + 1], current[i]);
        Triangle(previous[i + 1], current[i + 1], current[i]);
      }
    }
    std::swap(previous, current);
  }
}

// A flag of 0 starts a patch from all its points and colours; 1 to 3 take one edge (four
// points, two colours) from the previous patch and read the rest. Each patch starts on a
// byte boundary.
void MeshDecoder::PaintPatches(BitReader& reader) {
  TensorPatch patch, previous;
  bool have_previous = false;
  while (!reader.AtEnd() && triangles_ < kMaxTriangles && !sink_->Full()) {
    uint32_t flag;
    if (!reader.Read(bits_per_flag_, &flag)) return;
    flag &= 3;
    int first_point = 0, first_color = 0;
    if (flag != 0) {
      if (have_previous) {
        for (int k = 0; k < 4; ++k) {
          const int* from = kBoundary[(3 * flag + k) % 12];
          patch.x[kBoundary[k][0]][kBoundary[k][1]] = previous.x[from[0]][from[1]];
          patch.y[kBoundary[k][0]][kBoundary[k][1]] = previous.y[from[0]][from[1]];
        }
        for (int k = 0; k < 3; ++k) {
          patch.color[0][k] = previous.color[flag][k];
          patch.color[1][k] = previous.color[(flag + 1) % 4][k];
        }
      }
      first_point = 4;
      first_color = 2;
    }
    for (int k = first_point; k < 12; ++k) {
      const int* at = kBoundary[k];
      if (!ReadPoint(reader, &patch.x[at[0]][at[1]], &patch.y[at[0]][at[1]])) return;
    }
    if (type_ == 7) {
      for (const auto& at : kInterior) {
        if (!ReadPoint(reader, &patch.x[at[0]][at[1]], &patch.y[at[0]][at[1]])) return;
      }
    }
    for (int k = first_color; k < 4; ++k) {
      if (!ReadColor(reader, patch.color[k])) return;
    }
    reader.Align();
    // A continuation with nothing to continue from is skipped.
    if (flag != 0 && !have_previous) continue;
    if (type_ == 6) patch.CompleteCoons();
    const int64_t room = kMaxTriangles - triangles_;
    const int divisions = static_cast<int>(
        std::min<int64_t>(kMaxPatchDivisions, std::max<int64_t>(1, std::sqrt(room / 2.0))));
    triangles_ += sink_->Patch(patch, divisions);
    previous = patch;
    have_previous = true;
  }
}

}  // namespace engine::render
