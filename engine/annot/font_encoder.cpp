// Unicode to character codes for the fonts of a document.
#include "engine/annot/font_encoder.h"

#include <qpdf/QPDFObjGen.hh>

#include <map>

namespace engine::annot {
namespace {

// Codes of one and two bytes are tried: simple fonts and the CMaps of composite fonts that
// forms use. Longer codes are rare enough that such text is left out.
constexpr int kMaxCodeBytes = 2;

class FontEncoderCache : public doc::DocumentCache {
 public:
  std::map<QPDFObjGen, std::shared_ptr<const FontEncoder>> encoders;
};

}  // namespace

FontEncoder::FontEncoder(const font::Font& font) {
  std::string bytes;
  for (int length = 1; length <= kMaxCodeBytes; ++length) {
    const uint32_t count = 1u << (8 * length);
    bytes.assign(length, '\0');
    for (uint32_t value = 0; value < count; ++value) {
      for (int i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * (length - 1 - i))) & 0xFF);
      }
      // Only byte strings that the font reads as exactly one code of this length.
      size_t offset = 0;
      int code_length = 0;
      const uint32_t code = font.NextCode(bytes, &offset, &code_length);
      if (offset != bytes.size() || code_length != length) continue;
      const std::u32string text = font.Unicode(code);
      // The lowest code showing a character is kept.
      if (text.size() == 1) codes_.emplace(text[0], bytes);
    }
  }
}

std::shared_ptr<const FontEncoder> FontEncoder::For(doc::Document& document,
                                                    const QPDFObjectHandle& dict,
                                                    const font::Font& font) {
  if (!dict.isIndirect()) return std::shared_ptr<const FontEncoder>(new FontEncoder(font));
  std::shared_ptr<const FontEncoder>& slot =
      document.cache<FontEncoderCache>().encoders[dict.getObjGen()];
  if (!slot) slot.reset(new FontEncoder(font));
  return slot;
}

const std::string* FontEncoder::Find(char32_t c) const {
  auto found = codes_.find(c);
  return found == codes_.end() ? nullptr : &found->second;
}

}  // namespace engine::annot
