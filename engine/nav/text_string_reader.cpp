// Text strings to code points, code points to UTF-8.
#include "engine/nav/text_string_reader.h"

#include "engine/doc/text_string.h"

namespace engine::nav {

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u32string ReadTextString(QPDFObjectHandle object) {
  if (!object.isString()) return {};
  const std::u16string units = doc::DecodeTextString(object.getStringValue());
  std::u32string text;
  // The unit count bounds the code-point count from above, because each joined pair gives one code
  // point.
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    // Only a high surrogate followed by a low one is joined. For example, D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      text += 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      // Skips the low unit already used.
      ++i;
    } else {
      text += unit;
    }
  }
  return text;
}

std::u32string ReadByteString(QPDFObjectHandle object) {
  if (!object.isString()) return {};
  const std::string bytes = object.getStringValue();
  std::u32string text;
  text.reserve(bytes.size());
  // Going through unsigned char turns bytes 0x80 to 0xFF into codes 128 to 255 instead of negative
  // values.
  for (char byte : bytes) text += static_cast<unsigned char>(byte);
  return text;
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  // Each code takes at least one byte, so this is a lower bound.
  out.reserve(text.size());
  for (char32_t code : text) {
    // The replacement happens before the length test, so U+FFFD is then written as three bytes.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // For example, U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Codes 0x10000 to 0x10FFFF take four bytes; after the replacement above, none is larger.
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace engine::nav
