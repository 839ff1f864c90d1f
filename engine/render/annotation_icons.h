// Built appearances of the annotations drawn as icons or marks: Text (a note), Caret and
// Stamp (a labelled box).
#ifndef ENGINE_RENDER_ANNOTATION_ICONS_H_
#define ENGINE_RENDER_ANNOTATION_ICONS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"
#include "engine/render/annotation_content_writer.h"

namespace engine::render {

// A 20 by 20 icon for the note's Name at the top-left corner of `rect`, filled in C (yellow
// without one) and outlined dark: a speech bubble (Comment, the default), a sheet (Note,
// Paragraph, NewParagraph) or a disc with a question mark, key or caret (Help, Key, Insert).
bool WriteNoteIcon(QPDFObjectHandle annot, const geom::Rect& rect, AnnotationContentWriter& writer);

// A caret filling `rect` less RD, in C.
bool WriteCaret(QPDFObjectHandle annot, const geom::Rect& rect, AnnotationContentWriter& writer);

// A rounded box around the stamp's Name ("Draft" without one) in red; the font goes into
// `fonts` (a font resources dictionary) as /F0.
bool WriteStamp(doc::Document& document, QPDFObjectHandle annot, const geom::Rect& rect,
                QPDFObjectHandle fonts, AnnotationContentWriter& writer);

}  // namespace engine::render

#endif  // ENGINE_RENDER_ANNOTATION_ICONS_H_
