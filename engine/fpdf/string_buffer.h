// The buffer-size protocol of the C interface's string getters: the result is always the
// byte count of the whole string with its terminator, and the string is copied only into a
// buffer that holds all of it.
#ifndef ENGINE_FPDF_STRING_BUFFER_H_
#define ENGINE_FPDF_STRING_BUFFER_H_

#include <cstring>
#include <string>

namespace engine::fpdf {

// Copies `bytes` (terminator included) to `buffer` when it is not null and `length` is at
// least its size; returns its size either way.
inline unsigned long CopyToBuffer(const std::string& bytes, void* buffer, unsigned long length) {
  if (buffer && length >= bytes.size()) std::memcpy(buffer, bytes.data(), bytes.size());
  return bytes.size();
}

// `text` as UTF-16LE bytes followed by a two-byte zero.
inline std::string Utf16LeWithTerminator(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(2 * text.size() + 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

// `text` followed by a zero byte.
inline std::string WithTerminator(const std::string& text) { return text + '\0'; }

}  // namespace engine::fpdf

#endif  // ENGINE_FPDF_STRING_BUFFER_H_
