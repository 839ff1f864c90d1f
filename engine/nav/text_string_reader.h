// Reading PDF text strings as Unicode code points, and writing code points as UTF-8.
#ifndef ENGINE_NAV_TEXT_STRING_READER_H_
#define ENGINE_NAV_TEXT_STRING_READER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace engine::nav {

// The characters of a text string object (UTF-16 with a byte order mark, or PDFDocEncoding),
// surrogate pairs joined into one code point; a lone surrogate stays a character of its own.
// Empty for anything that is not a string.
std::u32string ReadTextString(QPDFObjectHandle object);

// The characters of a string object read one byte per character, the byte being the code.
// Empty for anything that is not a string.
std::u32string ReadByteString(QPDFObjectHandle object);

// `text` in UTF-8. A code that is no Unicode scalar value (a surrogate, or above U+10FFFF)
// becomes U+FFFD.
std::string EncodeUtf8(const std::u32string& text);

}  // namespace engine::nav

#endif  // ENGINE_NAV_TEXT_STRING_READER_H_
