// Rectangles and matrices read from PDF arrays (BBox, Rect, Matrix entries), with one rule
// for what counts as a valid value.
#ifndef ENGINE_PAGE_OBJECT_GEOMETRY_H_
#define ENGINE_PAGE_OBJECT_GEOMETRY_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"

namespace engine::page {

// An array of exactly four numbers, normalized. False (and `rect` untouched) for anything
// else, and when a number is not finite in single precision.
bool ReadRect(QPDFObjectHandle array, geom::Rect* rect);

// An array of exactly six numbers. False (and `matrix` untouched) for anything else, and when
// a number is not finite in single precision.
bool ReadMatrix(QPDFObjectHandle array, geom::Matrix* matrix);

}  // namespace engine::page

#endif  // ENGINE_PAGE_OBJECT_GEOMETRY_H_
