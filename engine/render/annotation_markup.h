// Built appearances of the text markup annotations: Highlight, Underline, StrikeOut and
// Squiggly, one mark per quadrilateral of QuadPoints, in C.
#ifndef ENGINE_RENDER_ANNOTATION_MARKUP_H_
#define ENGINE_RENDER_ANNOTATION_MARKUP_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/render/annotation_content_writer.h"

namespace engine::render {

enum class MarkupKind { kHighlight, kUnderline, kStrikeOut, kSquiggly };

// Writes the marks in page space; false when QuadPoints or C is missing or invalid. A
// highlight is a fill that the caller composites with the Multiply blend mode.
bool WriteMarkup(QPDFObjectHandle annot, MarkupKind kind, AnnotationContentWriter& writer);

}  // namespace engine::render

#endif  // ENGINE_RENDER_ANNOTATION_MARKUP_H_
