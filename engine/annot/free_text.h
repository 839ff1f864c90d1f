// The built appearance of a FreeText annotation: its Contents laid out in the font, size
// and colour of its default appearance string (DA), wrapped to its rectangle, with Q
// alignment, over the interior colour (IC) and inside a border when C and the border ask for
// one, with the callout line (CL) and its line ending.
#ifndef ENGINE_ANNOT_FREE_TEXT_H_
#define ENGINE_ANNOT_FREE_TEXT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/annot/annotation_font.h"
#include "engine/annot/content_writer.h"
#include "engine/doc/document.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// Writes the FreeText appearance; the font goes into `fonts` (a font resources dictionary)
// as /F0. Without a usable DA the text is black Helvetica; false when there is neither
// text nor a border to draw.
bool WriteFreeText(doc::Document& document, QPDFObjectHandle annot, const geom::Rect& rect,
                   QPDFObjectHandle fonts, ContentWriter& writer);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_FREE_TEXT_H_
