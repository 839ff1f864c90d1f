// Built appearances of the annotations drawn as icons or marks: Text (a note), Caret and
// Stamp (a labelled box).
#ifndef ENGINE_ANNOT_ICONS_H_
#define ENGINE_ANNOT_ICONS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/annot/content_writer.h"
#include "engine/doc/document.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// A 20 by 20 icon for the note's Name at the top-left corner of `rect`, filled in C (yellow
// without one) and outlined dark: a speech bubble (Comment, the default), a sheet (Note,
// Paragraph, NewParagraph) or a disc with a question mark, key or caret (Help, Key, Insert).
bool WriteNoteIcon(QPDFObjectHandle annot, const geom::Rect& rect, ContentWriter& writer);

// A caret filling `rect` less RD, in C (black without one).
bool WriteCaret(QPDFObjectHandle annot, const geom::Rect& rect, ContentWriter& writer);

// A rounded box around the stamp's Name ("Draft" without one) in red; the font goes into
// `fonts` (a font resources dictionary) as /F0.
bool WriteStamp(doc::Document& document, QPDFObjectHandle annot, const geom::Rect& rect,
                QPDFObjectHandle fonts, ContentWriter& writer);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_ICONS_H_
