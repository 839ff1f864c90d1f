// Typed reads of font dictionary entries that tolerate missing and mistyped values.
#ifndef ENGINE_FONT_OBJECT_VALUES_H_
#define ENGINE_FONT_OBJECT_VALUES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"

namespace engine::font {

// The entry `key` ("/Widths") of a dictionary (or a stream's dictionary); a null handle when
// `object` is neither or lacks it.
QPDFObjectHandle DictValue(QPDFObjectHandle object, const char* key);

// A number, or `fallback` when `object` is not one or is not finite.
float NumberValue(QPDFObjectHandle object, float fallback = 0);

// A name without its '/', or empty.
std::string NameValue(QPDFObjectHandle object);

// A rectangle from a four-number array (normalized), or an empty rectangle.
geom::Rect RectValue(QPDFObjectHandle object);

// A matrix from a six-number array, or `fallback`.
geom::Matrix MatrixValue(QPDFObjectHandle object, const geom::Matrix& fallback);

// The decoded data of a stream; empty when it is not a stream, cannot be decoded, or its
// decoded size exceeds `max_size`.
std::string StreamData(QPDFObjectHandle stream, size_t max_size);

}  // namespace engine::font

#endif  // ENGINE_FONT_OBJECT_VALUES_H_
