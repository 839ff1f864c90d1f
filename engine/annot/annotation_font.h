// A standard font as built appearances use it: its font dictionary (WinAnsi encoded), text
// encoded for it, and its metrics for measuring and placing lines.
#ifndef ENGINE_ANNOT_ANNOTATION_FONT_H_
#define ENGINE_ANNOT_ANNOTATION_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <string_view>

#include "engine/doc/document.h"
#include "engine/font/font.h"

namespace engine::annot {

class AnnotationFont {
 public:
  // The standard font `base_font` (such as "Helvetica-Bold"); Helvetica when the name is
  // no standard font or one of its usual aliases.
  AnnotationFont(doc::Document& document, std::string_view base_font);

  // A new direct font dictionary for a resources dictionary.
  QPDFObjectHandle Dictionary() const;

  // `text` (UTF-16) in the font's single-byte encoding; characters it lacks are left out
  // (the standard fonts have no glyphs for them).
  std::string Encode(std::u16string_view text) const;

  // The advance of encoded text at `size`, in text space units.
  float Width(std::string_view encoded, float size) const;
  // Ascent and descent (negative) at `size`.
  float Ascent(float size) const;
  float Descent(float size) const;

 private:
  std::string base_font_;
  std::shared_ptr<const font::Font> font_;
};

// `bytes` as a literal string operand, with parentheses and backslashes escaped.
std::string LiteralString(std::string_view bytes);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_ANNOTATION_FONT_H_
