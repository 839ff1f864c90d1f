// PDF text strings (ISO 32000-2, 7.9.2.2): UTF-16 with a byte order mark, or PDFDocEncoding.
#ifndef ENGINE_DOC_TEXT_STRING_H_
#define ENGINE_DOC_TEXT_STRING_H_

#include <string>

namespace engine::doc {

// The Unicode value of a PDFDocEncoding byte. Bytes the encoding leaves undefined map to
// themselves.
char16_t PdfDocEncodingToUnicode(unsigned char byte);

// Decodes a text string: UTF-16BE after FE FF, UTF-16LE after FF FE (a trailing odd byte is
// dropped), PDFDocEncoding otherwise. UTF-16 code units, surrogates included, pass unchanged.
std::u16string DecodeTextString(const std::string& bytes);

}  // namespace engine::doc

#endif  // ENGINE_DOC_TEXT_STRING_H_
