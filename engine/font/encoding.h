// The standard single-byte encodings of simple fonts as code-to-glyph-name tables.
#ifndef ENGINE_FONT_ENCODING_H_
#define ENGINE_FONT_ENCODING_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <string>
#include <string_view>

namespace engine::font {

enum class BaseEncoding {
  kNone,  // the font program's built-in encoding
  kStandard,
  kWinAnsi,
  kMacRoman,
  kMacExpert,
  kSymbol,
  kZapfDingbats,
};

// The encoding named by an /Encoding or /BaseEncoding value ("WinAnsiEncoding", ...);
// kNone for any other name.
BaseEncoding EncodingFromName(std::string_view name);

// The glyph name of `code` (0..255) in `encoding`, or nullptr (always for kNone).
const char* EncodingGlyphName(BaseEncoding encoding, int code);

// The code of a glyph name in `encoding`, or -1.
int EncodingCode(BaseEncoding encoding, std::string_view glyph_name);

// Applies an encoding's /Differences array (codes followed by the glyph names from there
// on) to a table of glyph names; entries beyond 255 and malformed items are skipped.
void ApplyDifferences(QPDFObjectHandle differences, std::array<std::string, 256>* names);

// The Mac OS Roman code of a glyph name (as TrueType (1,0) cmaps use it), or -1.
int MacOsRomanCode(std::string_view glyph_name);

}  // namespace engine::font

#endif  // ENGINE_FONT_ENCODING_H_
