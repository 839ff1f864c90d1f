// Built appearances of the geometric annotations: Square, Circle, Line, Polygon, PolyLine
// and Ink, stroked in C with the border's width and dash and filled in IC where the kind
// has an interior, with cloudy borders where asked; lines with their endings, leader lines
// and caption.
#ifndef ENGINE_RENDER_ANNOTATION_SHAPES_H_
#define ENGINE_RENDER_ANNOTATION_SHAPES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"
#include "engine/render/annotation_content_writer.h"

namespace engine::render {

// Each writes the page-space content of the annotation's appearance (its rectangle is
// `rect`) and returns false, having written nothing useful, when required entries are
// missing or invalid.
bool WriteSquareOrCircle(QPDFObjectHandle annot, const geom::Rect& rect, bool circle,
                         AnnotationContentWriter& writer);
// A line's caption font goes into `fonts` (a font resources dictionary) as /F0.
bool WriteLine(doc::Document& document, QPDFObjectHandle annot, QPDFObjectHandle fonts,
               AnnotationContentWriter& writer);
bool WritePolygon(QPDFObjectHandle annot, bool closed, AnnotationContentWriter& writer);
bool WriteInk(QPDFObjectHandle annot, AnnotationContentWriter& writer);

}  // namespace engine::render

#endif  // ENGINE_RENDER_ANNOTATION_SHAPES_H_
