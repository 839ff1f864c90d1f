// Tolerant reads of PDF object values.
#include "engine/font/object_values.h"

#include <cmath>
#include <exception>

#include "engine/doc/capped_read.h"

namespace engine::font {

QPDFObjectHandle DictValue(QPDFObjectHandle object, const char* key) {
  // A stream is read through its dictionary, so entries such as /Subtype of a FontFile3 stream can
  // be looked up.
  if (object.isStream()) object = object.getDict();
  if (!object.isDictionary()) return QPDFObjectHandle();
  QPDFObjectHandle value = object.getKey(key);
  // A null entry comes back as an uninitialized handle, the same as a missing one, so callers only
  // need to test isInitialized.
  return value.isNull() ? QPDFObjectHandle() : value;
}

float NumberValue(QPDFObjectHandle object, float fallback) {
  double value = 0;
  if (!object.isInitialized() || !object.getValueAsNumber(value) || !std::isfinite(value)) {
    return fallback;
  }
  // Magnitudes above 1e30 also give fallback, keeping the float cast finite.
  if (std::fabs(value) > 1e30) return fallback;
  return static_cast<float>(value);
}

std::string NameValue(QPDFObjectHandle object) {
  if (!object.isInitialized() || !object.isName()) return std::string();
  std::string name = object.getName();
  // The leading '/' is dropped, so "/Type1C" gives "Type1C".
  return name.empty() ? name : name.substr(1);
}

geom::Rect RectValue(QPDFObjectHandle object) {
  if (!object.isInitialized() || !object.isArray() || object.getArrayNItems() != 4) return {};
  float v[4];
  // A non-numeric item reads as 0 while the other three are kept.
  for (int i = 0; i < 4; ++i) v[i] = NumberValue(object.getArrayItem(i));
  return geom::Rect{v[0], v[1], v[2], v[3]}.Normalized();
}

geom::Matrix MatrixValue(QPDFObjectHandle object, const geom::Matrix& fallback) {
  if (!object.isInitialized() || !object.isArray() || object.getArrayNItems() != 6) {
    return fallback;
  }
  float v[6];
  for (int i = 0; i < 6; ++i) {
    double d = 0;
    // Unlike RectValue, one bad item discards the whole array.
    if (!object.getArrayItem(i).getValueAsNumber(d) || !std::isfinite(d)) return fallback;
    v[i] = static_cast<float>(d);
  }
  return geom::Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::string StreamData(QPDFObjectHandle stream, size_t max_size) {
  if (!stream.isInitialized() || !stream.isStream()) return std::string();
  // A decoding error keeps what was decoded before it (truncated programs and CMaps are
  // common); data in a filter this layer cannot decode is not used.
  doc::CappedData data = doc::ReadCapped(stream, max_size, qpdf_dl_generalized);
  // Data left encoded or cut off at max_size is never returned in part.
  if (!data.filtered || data.overflowed) return std::string();
  return std::move(data.bytes);
}

}  // namespace engine::font
