// A font as built appearances use it: a standard font (WinAnsi encoded) or a font of the
// document (a form's DR font), its dictionary for the appearance's resources, text encoded
// for it, and its metrics for measuring and placing lines.
#ifndef ENGINE_ANNOT_ANNOTATION_FONT_H_
#define ENGINE_ANNOT_ANNOTATION_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <string_view>

#include "engine/doc/document.h"
#include "engine/font/font.h"

namespace engine::annot {

class FontEncoder;

class AnnotationFont {
 public:
  // The standard font `base_font` (such as "Helvetica-Bold"); Helvetica when the name is
  // no standard font or one of its usual aliases.
  AnnotationFont(doc::Document& document, std::string_view base_font);

  // The font of the font dictionary `dict` of the document. Text is encoded through the
  // font's own mapping of codes to unicode, so that whatever the font can show is shown.
  static AnnotationFont FromDictionary(doc::Document& document, QPDFObjectHandle dict);
  // The composite font of `dict`, whose CMap takes UTF-16 code units as codes (the Adobe
  // UCS2 CMaps): text is written as those units.
  static AnnotationFont Ucs2(doc::Document& document, QPDFObjectHandle dict);

  // The font dictionary for a resources dictionary: a new direct one for a standard font,
  // the document's own for a font of the document.
  QPDFObjectHandle Dictionary() const;

  // `text` (UTF-16) in the font's encoding; characters it lacks are left out.
  std::string Encode(std::u16string_view text) const;
  // Whether the font has a code for the character `c` (a code point).
  bool CanEncode(char32_t c) const;
  // Whether that code also draws a glyph (a substitute may lack it).
  bool HasGlyph(char32_t c) const;

  // The advance of encoded text at `size`, in text space units.
  float Width(std::string_view encoded, float size) const;
  // Ascent and descent (negative) at `size`.
  float Ascent(float size) const;
  float Descent(float size) const;

 private:
  AnnotationFont() = default;

  std::string base_font_;
  QPDFObjectHandle dict_;
  std::shared_ptr<const font::Font> font_;
  // Codes of a font of the document by unicode; null for a standard font.
  std::shared_ptr<const FontEncoder> encoder_;
  bool ucs2_ = false;
};

// `bytes` as a literal string operand, with parentheses and backslashes escaped.
std::string LiteralString(std::string_view bytes);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_ANNOTATION_FONT_H_
