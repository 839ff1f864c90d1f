// Rectangles and matrices read from PDF arrays.
#include "engine/page/object_geometry.h"

#include <cmath>

namespace engine::page {
namespace {

// Reads `count` numbers of an array of exactly that length; values beyond the range of a
// float make the array invalid, so that nothing downstream meets infinities.
bool ReadFloats(QPDFObjectHandle array, int count, float* values) {
  if (!array.isArray() || array.getArrayNItems() != count) return false;
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle item = array.getArrayItem(i);
    if (!item.isNumber()) return false;
    values[i] = static_cast<float>(item.getNumericValue());
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

}  // namespace

bool ReadRect(QPDFObjectHandle array, geom::Rect* rect) {
  float v[4];
  if (!ReadFloats(array, 4, v)) return false;
  *rect = geom::Rect{v[0], v[1], v[2], v[3]}.Normalized();
  return true;
}

bool ReadMatrix(QPDFObjectHandle array, geom::Matrix* matrix) {
  float v[6];
  if (!ReadFloats(array, 6, v)) return false;
  *matrix = geom::Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  return true;
}

}  // namespace engine::page
