// The way back from unicode to character codes for a font of the document, found from the
// font's own code-to-unicode mapping, so that built appearances can write any text the font
// can show. Made once per font dictionary and document.
#ifndef ENGINE_ANNOT_FONT_ENCODER_H_
#define ENGINE_ANNOT_FONT_ENCODER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/doc/document.h"
#include "engine/font/font.h"

namespace engine::annot {

class FontEncoder {
 public:
  // The encoder of `font`, loaded from `dict`; cached per document when `dict` is an
  // indirect object.
  static std::shared_ptr<const FontEncoder> For(doc::Document& document,
                                                const QPDFObjectHandle& dict,
                                                const font::Font& font);

  // The bytes of the code that shows the code point `c`, or null when the font has none.
  const std::string* Find(char32_t c) const;

 private:
  explicit FontEncoder(const font::Font& font);

  std::unordered_map<char32_t, std::string> codes_;
};

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_FONT_ENCODER_H_
