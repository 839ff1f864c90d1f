// Password re-encoding between UTF-8 and Latin-1.
#include "engine/doc/password.h"

#include <algorithm>

namespace engine::doc {

namespace {

// Example: "é" as C3 A9 gives ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = 0xE9.
std::optional<std::string> Utf8ToLatin1(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Only two-byte sequences reach U+00FF: C2 80 to C3 BF.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= in.size()) return std::nullopt;
    const unsigned char next = static_cast<unsigned char>(in[i + 1]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    out += static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F));
    i += 2;
  }
  return out;
}

// Example: 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
std::string Latin1ToUtf8(const std::string& in) {
  std::string out;
  for (char c : in) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> ConvertedPassword(const std::string& password, int revision) {
  const bool high = std::any_of(password.begin(), password.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  // ASCII bytes are the same in both encodings, so there is no second spelling.
  if (!high) return std::nullopt;
  // This direction can fail and return nothing; the other always succeeds.
  if (revision < 5) return Utf8ToLatin1(password);
  return Latin1ToUtf8(password);
}

}  // namespace engine::doc
