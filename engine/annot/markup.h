// Built appearances of the text markup annotations: Highlight, Underline, StrikeOut and
// Squiggly, one mark per quadrilateral of QuadPoints, in C.
#ifndef ENGINE_ANNOT_MARKUP_H_
#define ENGINE_ANNOT_MARKUP_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/annot/content_writer.h"

namespace engine::annot {

enum class MarkupKind { kHighlight, kUnderline, kStrikeOut, kSquiggly };

// Writes the marks in page space (C, yellow or black by default); false when QuadPoints is
// missing or invalid or C is transparent. A
// highlight is a fill that the caller composites with the Multiply blend mode.
bool WriteMarkup(QPDFObjectHandle annot, MarkupKind kind, ContentWriter& writer);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_MARKUP_H_
