// The fonts a form field's text is written in: the font its DA names and, for characters of
// the text that font lacks, fallbacks that the font layer substitutes from the system fonts:
// a simple font naming those characters' glyphs (Latin, Greek, Cyrillic and the like), then
// composite fonts over the UCS-2 CMaps of the CJK character collections.
#ifndef ENGINE_ANNOT_FIELD_FONTS_H_
#define ENGINE_ANNOT_FIELD_FONTS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/annot/annotation_font.h"
#include "engine/annot/content_writer.h"
#include "engine/doc/document.h"

namespace engine::annot {

class FieldFonts {
 public:
  // Encoded text in one font (an index into the fonts).
  struct Run {
    int font;
    std::string bytes;
  };
  using Runs = std::vector<Run>;

  // `primary` and the fallbacks that `text` (everything that will be written) needs; each
  // font used goes into `fonts` (a font resources dictionary): /F0, then /F2 to /F5.
  FieldFonts(doc::Document& document, AnnotationFont primary, std::u16string_view text,
             QPDFObjectHandle fonts);

  const AnnotationFont& primary() const { return fonts_[0]; }

  // `text` as runs; characters no font has are left out.
  Runs Encode(std::u16string_view text) const;
  float Width(const Runs& runs, float size) const;
  // The advance of every UTF-16 unit of `text` on its own, for line breaking.
  std::vector<float> Advances(const std::u16string& text, float size) const;
  // Shows `runs` from the current text position, each run in its font at `size`.
  void Show(ContentWriter& writer, const Runs& runs, float size) const;

 private:
  // The font that writes `c`, or -1.
  int FontFor(char32_t c) const;
  void AddFallback(AnnotationFont font, const std::vector<char32_t>& wanted,
                   const std::string& name, QPDFObjectHandle fonts);

  std::vector<AnnotationFont> fonts_;
  std::vector<std::string> names_;
  // The characters each fallback writes (the primary writes whatever it can encode).
  std::vector<std::set<char32_t>> covered_;
};

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_FIELD_FONTS_H_
