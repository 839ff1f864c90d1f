// A ToUnicode CMap (bfchar and bfrange, destinations in UTF-16BE with surrogate pairs and
// several characters, or arrays for ranges). The Adobe-*-UCS2 CMaps share the format and
// give the unicode of CIDs.
#ifndef ENGINE_FONT_TO_UNICODE_H_
#define ENGINE_FONT_TO_UNICODE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/font/range_map.h"

namespace engine::font {

class ToUnicodeMap {
 public:
  // Mapping entries read from one program at most.
  static constexpr size_t kMaxEntries = 1 << 20;

  // Parses a ToUnicode program; never null (broken data gives what was read before).
  static std::shared_ptr<const ToUnicodeMap> Parse(std::string_view data);

  // The text of `code`, empty when the map says the code stands for no text (an empty
  // destination string). False when the map does not know it: no entry, a destination that
  // is no text (unknown glyph name, broken UTF-16) or U+0000.
  bool Lookup(uint32_t code, std::u32string* text) const;
  bool empty() const { return map_.empty(); }

 private:
  struct AdvanceText {
    std::u32string operator()(std::u32string text, uint64_t n) const {
      if (!text.empty()) text.back() += static_cast<char32_t>(n);
      return text;
    }
  };
  RangeMap<std::u32string, AdvanceText> map_;
};

// UTF-16BE bytes to UTF-32 (unpaired surrogates dropped; an odd last byte ignored).
std::u32string DecodeUtf16Be(std::string_view bytes);

}  // namespace engine::font

#endif  // ENGINE_FONT_TO_UNICODE_H_
