// Lookups in the generated encoding tables.
#include "engine/font/encoding.h"

#include "engine/font/glyph_list_data.h"
#include "engine/font/object_values.h"

namespace engine::font {
namespace {

// kNone has no table, so every lookup through it fails.
const char* const* Table(BaseEncoding encoding) {
  switch (encoding) {
    case BaseEncoding::kStandard:
      return kStandardEncoding;
    case BaseEncoding::kWinAnsi:
      return kWinAnsiEncoding;
    case BaseEncoding::kMacRoman:
      return kMacRomanEncoding;
    case BaseEncoding::kMacExpert:
      return kMacExpertEncoding;
    case BaseEncoding::kSymbol:
      return kSymbolEncoding;
    case BaseEncoding::kZapfDingbats:
      return kZapfDingbatsEncoding;
    case BaseEncoding::kNone:
      break;
  }
  return nullptr;
}

// This is a linear scan, so a glyph name listed under several codes returns the lowest one. Null
// entries (unused codes) are skipped.
int FindCode(const char* const* table, std::string_view glyph_name) {
  for (int code = 0; code < 256; ++code) {
    if (table[code] && glyph_name == table[code]) return code;
  }
  return -1;
}

}  // namespace

// Only these four names are recognised; kSymbol and kZapfDingbats never come from a name here.
BaseEncoding EncodingFromName(std::string_view name) {
  if (name == "StandardEncoding") return BaseEncoding::kStandard;
  if (name == "WinAnsiEncoding") return BaseEncoding::kWinAnsi;
  if (name == "MacRomanEncoding") return BaseEncoding::kMacRoman;
  if (name == "MacExpertEncoding") return BaseEncoding::kMacExpert;
  return BaseEncoding::kNone;
}

const char* EncodingGlyphName(BaseEncoding encoding, int code) {
  const char* const* table = Table(encoding);
  if (!table || code < 0 || code > 255) return nullptr;
  return table[code];
}

int EncodingCode(BaseEncoding encoding, std::string_view glyph_name) {
  const char* const* table = Table(encoding);
  return table ? FindCode(table, glyph_name) : -1;
}

void ApplyDifferences(QPDFObjectHandle differences, std::array<std::string, 256>* names) {
  if (!differences.isInitialized() || !differences.isArray()) return;
  // Code starts at -1, so any names before the first number are ignored.
  int code = -1;
  int n = differences.getArrayNItems();
  for (int i = 0; i < n; ++i) {
    QPDFObjectHandle item = differences.getArrayItem(i);
    if (item.isNumber()) {
      float v = NumberValue(item, -1);
      // A fractional code is truncated, so 65.7 becomes 65. An out-of-range number sets -1, which
      // skips names until the next number: [65 /A /B 300 /C] sets 65 and 66 and drops /C.
      code = v >= 0 && v < 256 ? static_cast<int>(v) : -1;
    } else if (item.isName()) {
      if (code >= 0 && code < 256) (*names)[code] = NameValue(item);
      // Code keeps counting past 255, so [255 /a /b] sets only code 255.
      if (code >= 0) ++code;
    }
  }
}

int MacOsRomanCode(std::string_view glyph_name) {
  return FindCode(kMacOsRomanEncoding, glyph_name);
}

}  // namespace engine::font
