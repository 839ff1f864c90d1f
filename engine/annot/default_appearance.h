// Default appearance strings (DA): the font resource, size and text colour that free text
// annotations and form fields lay their text out in.
#ifndef ENGINE_ANNOT_DEFAULT_APPEARANCE_H_
#define ENGINE_ANNOT_DEFAULT_APPEARANCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/annot/annotation_font.h"
#include "engine/annot/content_writer.h"
#include "engine/doc/document.h"

namespace engine::annot {

// What a default appearance string sets: the font resource name (without the slash), the
// size (0 for automatic) and the text colour.
struct DefaultAppearance {
  std::string font_name;
  float font_size = 0;
  AnnotationColor color;
};

// Reads the Tf and the last colour operator of a DA string; false without a valid Tf.
bool ParseDefaultAppearance(const std::string& da, DefaultAppearance* appearance);

// The font a DA names: the font dictionary of that name among the fonts of `resources` (a
// form's DR), else the standard font the name stands for (Helv, TiRo, ...), else Helvetica.
AnnotationFont DefaultAppearanceFont(doc::Document& document, QPDFObjectHandle resources,
                                     const std::string& font_name);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_DEFAULT_APPEARANCE_H_
