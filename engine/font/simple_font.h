// A simple font (Type1, MMType1, TrueType): one-byte codes, an encoding of glyph names
// (base encoding, Differences, or the program's built-in one), Widths with FirstChar and
// MissingWidth (the substitute's advances when a font has no Widths, as for the standard 14),
// and glyph selection into the embedded program or a substitute.
#ifndef ENGINE_FONT_SIMPLE_FONT_H_
#define ENGINE_FONT_SIMPLE_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <string>
#include <vector>

#include "engine/font/encoding.h"
#include "engine/font/font_base.h"
#include "engine/font/system_fonts.h"

namespace engine::font {

class FontCache;

class SimpleFont : public FontBase {
 public:
  SimpleFont(const QPDFObjectHandle& dict, FontCache& cache);

  uint32_t NextCode(std::string_view bytes, size_t* offset, int* length) const override;
  float Width(uint32_t code) const override;
  std::u32string Unicode(uint32_t code) const override;
  unsigned GlyphIndex(uint32_t code) const override;
  float GlyphStretch(uint32_t code) const override;

  // The glyph name the encoding gives `code`, empty when none.
  const std::string& GlyphName(uint32_t code) const;
  BaseEncoding base_encoding() const { return base_encoding_; }
  StandardFont standard() const { return standard_; }

 private:
  void LoadFace(const std::string& base_font, const FontDescriptor& descriptor, FontCache& cache);
  void ReadEncoding(const QPDFObjectHandle& dict);
  void ReadWidths(const QPDFObjectHandle& dict);
  // The PDF's width of `code` from Widths; false when Widths does not give it.
  bool PdfWidth(uint32_t code, float* width) const;
  float FaceAdvance(uint32_t code) const;
  unsigned SelectGlyph(int code) const;
  unsigned SelectByName(int code) const;
  unsigned SelectTrueType(int code) const;
  // The unicode of a glyph name: the glyph list, then the dingbat names where they apply.
  std::u32string NameUnicode(const std::string& name) const;

  std::array<std::string, 256> names_;
  BaseEncoding base_encoding_ = BaseEncoding::kStandard;
  StandardFont standard_ = StandardFont::kNone;
  bool symbolic_ = false;
  // Glyph names a1..a191 are ZapfDingbats names: in ZapfDingbats and in symbolic fonts.
  bool dingbat_names_ = false;
  int first_char_ = 0;
  std::vector<float> widths_;  // NaN for entries that are not numbers
  bool has_widths_ = false;
  float missing_width_ = 0;
  bool has_missing_width_ = false;
  mutable std::array<int, 256> glyphs_;         // -1 until selected
  mutable std::array<float, 256> face_widths_;  // NaN until measured
};

}  // namespace engine::font

#endif  // ENGINE_FONT_SIMPLE_FONT_H_
