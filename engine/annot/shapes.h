// Built appearances of the geometric annotations: Square, Circle, Line, Polygon, PolyLine
// and Ink, stroked in C with the border's width and dash and filled in IC where the kind
// has an interior, with cloudy borders where asked; lines with their endings, leader lines
// and caption.
#ifndef ENGINE_ANNOT_SHAPES_H_
#define ENGINE_ANNOT_SHAPES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/annot/content_writer.h"
#include "engine/doc/document.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// Each writes the page-space content of the annotation's appearance (its rectangle is
// `rect`) and returns false, having written nothing useful, when required entries are
// missing or invalid.
bool WriteSquareOrCircle(QPDFObjectHandle annot, const geom::Rect& rect, bool circle,
                         ContentWriter& writer);
// A line's caption font goes into `fonts` (a font resources dictionary) as /F0.
bool WriteLine(doc::Document& document, QPDFObjectHandle annot, QPDFObjectHandle fonts,
               ContentWriter& writer);
bool WritePolygon(QPDFObjectHandle annot, bool closed, ContentWriter& writer);
bool WriteInk(QPDFObjectHandle annot, ContentWriter& writer);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_SHAPES_H_
