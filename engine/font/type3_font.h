// A Type 3 font: glyphs are content stream procedures (CharProcs) selected by the encoding's
// glyph names, drawn through FontMatrix with the font's Resources. Widths and the bounding box
// are given in glyph units of 1/1000 text space (FontMatrix applied).
#ifndef ENGINE_FONT_TYPE3_FONT_H_
#define ENGINE_FONT_TYPE3_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/font/to_unicode.h"

namespace engine::font {

class Type3Font : public Font {
 public:
  explicit Type3Font(const QPDFObjectHandle& dict);

  uint32_t NextCode(std::string_view bytes, size_t* offset, int* length) const override;
  float Width(uint32_t code) const override;
  geom::Rect BBox() const override { return bbox_; }
  float Ascent() const override { return bbox_.top; }
  float Descent() const override { return bbox_.bottom; }
  std::u32string Unicode(uint32_t code) const override;
  bool IsType3() const override { return true; }
  QPDFObjectHandle CharProc(uint32_t code) const override;
  geom::Matrix FontMatrix() const override { return matrix_; }
  QPDFObjectHandle Resources() const override { return resources_; }

  const std::string& GlyphName(uint32_t code) const;

 private:
  geom::Matrix matrix_;
  QPDFObjectHandle char_procs_;
  QPDFObjectHandle resources_;
  std::array<std::string, 256> names_;
  int first_char_ = 0;
  std::vector<float> widths_;  // glyph units
  geom::Rect bbox_;            // glyph units
  std::shared_ptr<const ToUnicodeMap> to_unicode_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_TYPE3_FONT_H_
