// What the FreeType-backed fonts (simple and CID-keyed) share: descriptor metrics, the
// ToUnicode map, the face, and glyph outlines cached per code.
#ifndef ENGINE_FONT_FONT_BASE_H_
#define ENGINE_FONT_FONT_BASE_H_

#include <memory>
#include <unordered_map>

#include "engine/font/font.h"
#include "engine/font/font_descriptor.h"
#include "engine/font/font_face.h"
#include "engine/font/to_unicode.h"

namespace engine::font {

class FontBase : public Font {
 public:
  geom::Rect BBox() const override { return bbox_; }
  float Ascent() const override { return ascent_; }
  float Descent() const override { return descent_; }
  const geom::Path* GlyphOutline(uint32_t code) const override;
  std::unique_ptr<geom::Path> HintedGlyphOutline(uint32_t code, float x_ppem,
                                                 float y_ppem) const override;

  // The face glyphs come from (embedded program or substitute); null when none loaded.
  const FontFace* face() const { return face_.get(); }
  // True when the glyphs come from the PDF's own font program.
  bool embedded() const { return embedded_; }
  // The glyph index `code` draws in GlyphFace(code), 0 when none.
  virtual unsigned GlyphIndex(uint32_t code) const = 0;
  // The face the glyph of `code` comes from: face(), or a companion face for characters
  // the substitute lacks.
  virtual const FontFace* GlyphFace(uint32_t code) const { return face_.get(); }
  // Horizontal stretch of the glyph of `code` (a substitute's glyph scaled to the PDF's
  // width); GlyphOutline already applies it.
  virtual float GlyphStretch(uint32_t code) const { return 1; }

 protected:
  // Takes bbox, ascent and descent from the descriptor, filling gaps from the face.
  void SetMetrics(const FontDescriptor& descriptor);
  // The ToUnicode map of a font dictionary, or null.
  static std::shared_ptr<const ToUnicodeMap> ReadToUnicode(const QPDFObjectHandle& dict);

  std::shared_ptr<FontFace> face_;
  bool embedded_ = false;
  // Codes without a glyph draw glyph 0: an embedded simple font's .notdef, as other
  // renderers do (some producers put real glyphs there). CID 0 and substitutes draw nothing.
  bool draw_notdef_ = false;
  std::shared_ptr<const ToUnicodeMap> to_unicode_;
  geom::Rect bbox_;
  float ascent_ = 0;
  float descent_ = 0;

 private:
  mutable std::unordered_map<uint32_t, std::unique_ptr<geom::Path>> outlines_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_FONT_BASE_H_
