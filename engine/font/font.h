// A PDF font resource: how a string splits into character codes, each code's advance, its
// glyph outline and its unicode. Loaded once per document per font dictionary.
#ifndef ENGINE_FONT_FONT_H_
#define ENGINE_FONT_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/geom/matrix.h"
#include "engine/geom/path.h"
#include "engine/geom/rect.h"

namespace engine::doc {
class Document;
}

namespace engine::font {

class Font {
 public:
  virtual ~Font() = default;

  // Splits the next character code off `bytes` at `*offset` and advances the offset past it
  // (by at least one byte). `*length` receives the code's byte length.
  virtual uint32_t NextCode(std::string_view bytes, size_t* offset, int* length) const = 0;

  // Horizontal advance of `code` in glyph space units (1/1000 of text space, for Type 3 the
  // FontMatrix is already applied).
  virtual float Width(uint32_t code) const = 0;

  // Vertical writing (Identity-V and other vertical CMaps).
  virtual bool IsVertical() const { return false; }
  // Vertical metrics in glyph space units: the advance w1y (negative downward) and the
  // position vector (vx, vy) from the horizontal to the vertical origin.
  virtual void VerticalMetrics(uint32_t code, float* w1y, float* vx, float* vy) const;

  // Font bounding box in glyph space units; used for object bounds and text boxes.
  virtual geom::Rect BBox() const = 0;
  // Ascent and descent in glyph space units (descent negative).
  virtual float Ascent() const = 0;
  virtual float Descent() const = 0;

  // The glyph outline of `code` in glyph space units (1/1000 of text space; for Type 3 fonts
  // unused). Null when the glyph has no outline. The font keeps the path; it stays valid
  // as long as the font.
  virtual const geom::Path* GlyphOutline(uint32_t code) const { return nullptr; }

  // The outline of `code` hinted for drawing at `x_ppem` by `y_ppem` device pixels per em
  // (light hinting: snapped to the pixel grid vertically only, so horizontal shapes and
  // advances keep their place), in glyph space units. Null when the font cannot hint it;
  // the caller then draws GlyphOutline. The caller keeps the result.
  virtual std::unique_ptr<geom::Path> HintedGlyphOutline(uint32_t code, float x_ppem,
                                                         float y_ppem) const {
    return nullptr;
  }

  // The unicode text of `code` (UTF-32, possibly several characters); empty when the font
  // says the code stands for no text (a ToUnicode entry with an empty string). A code the
  // font knows no text of reads as the code itself in a simple font (such codes are often
  // the text) and as U+FFFD in a composite font (its codes select glyphs).
  virtual std::u32string Unicode(uint32_t code) const = 0;

  // Type 3 fonts: the glyph procedure stream of `code` (null when none), the FontMatrix and
  // the resources its procedures use.
  virtual bool IsType3() const { return false; }
  virtual QPDFObjectHandle CharProc(uint32_t code) const { return QPDFObjectHandle(); }
  virtual geom::Matrix FontMatrix() const { return geom::Matrix(0.001f, 0, 0, 0.001f, 0, 0); }
  virtual QPDFObjectHandle Resources() const { return QPDFObjectHandle(); }
};

// Loads (or finds in the document's cache) the font of a font dictionary. Never null for a
// dictionary: a font that cannot be loaded falls back to a substitute.
std::shared_ptr<const Font> LoadFont(doc::Document& document, const QPDFObjectHandle& dict);

}  // namespace engine::font

#endif  // ENGINE_FONT_FONT_H_
