// Inline image reading.
#include "engine/page/inline_image.h"

#include <string_view>

#include "engine/color/color_space.h"
#include "engine/page/operand.h"

namespace engine::page {
namespace {

// Keys of the dictionary; more are dropped.
constexpr int kMaxEntries = 64;
// How far after a candidate EI the bytes must look like content for it to be the end.
constexpr size_t kLookahead = 64;

// Unknown keys, and keys already written in full, pass through unchanged.
std::string ExpandKey(const std::string& key) {
  static const std::pair<const char*, const char*> kKeys[] = {{"BPC", "BitsPerComponent"},
                                                              {"CS", "ColorSpace"},
                                                              {"D", "Decode"},
                                                              {"DP", "DecodeParms"},
                                                              {"F", "Filter"},
                                                              {"H", "Height"},
                                                              {"IM", "ImageMask"},
                                                              {"I", "Interpolate"},
                                                              {"W", "Width"},
                                                              {"L", "Length"}};
  for (const auto& [abbreviation, full] : kKeys) {
    if (key == abbreviation) return full;
  }
  return key;
}

// The abbreviations expanded here are only used for ColorSpace values. The same short names under
// another key are left alone.
std::string ExpandColorSpaceName(const std::string& name) {
  if (name == "G") return "DeviceGray";
  if (name == "RGB") return "DeviceRGB";
  if (name == "CMYK") return "DeviceCMYK";
  if (name == "I") return "Indexed";
  return name;
}

std::string ExpandFilterName(const std::string& name) {
  static const std::pair<const char*, const char*> kFilters[] = {
      {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},  {"LZW", "LZWDecode"},
      {"Fl", "FlateDecode"},     {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"},
      {"DCT", "DCTDecode"}};
  for (const auto& [abbreviation, full] : kFilters) {
    if (name == abbreviation) return full;
  }
  return name;
}

void ExpandValue(const std::string& key, Operand* value) {
  if (key == "ColorSpace") {
    if (value->IsName()) value->text = ExpandColorSpaceName(value->text);
    // In an array space, the family name and the base name are both expanded. For example, [/I
    // /RGB 255 ...] becomes [/Indexed /DeviceRGB 255 ...].
    if (value->IsArray() && !value->items.empty() && value->items[0].IsName()) {
      value->items[0].text = ExpandColorSpaceName(value->items[0].text);
      // The base of an Indexed space may be abbreviated too.
      if (value->items.size() > 1 && value->items[1].IsName()) {
        value->items[1].text = ExpandColorSpaceName(value->items[1].text);
      }
    }
  } else if (key == "Filter") {
    if (value->IsName()) value->text = ExpandFilterName(value->text);
    // Each name of a filter array is expanded, so [/AHx /Fl] becomes [/ASCIIHexDecode
    // /FlateDecode].
    if (value->IsArray()) {
      for (Operand& item : value->items) {
        if (item.IsName()) item.text = ExpandFilterName(item.text);
      }
    }
  }
}

// A missing or non-numeric entry gives `fallback`. A negative value, or one of 1e9 or more, gives
// -1 instead. Fractions are truncated, so 7.9 reads as 7.
int IntEntry(QPDFObjectHandle dict, const char* key, int fallback) {
  QPDFObjectHandle value = dict.getKey(key);
  if (!value.isNumber()) return fallback;
  const double v = value.getNumericValue();
  return v >= 0 && v < 1e9 ? static_cast<int>(v) : -1;
}

// Component count of the image's colour space; 0 when it cannot be told.
int Components(doc::Document& document, const QPDFObjectHandle& resources, QPDFObjectHandle dict) {
  // A true ImageMask means one component, whatever ColorSpace says.
  if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) return 1;
  QPDFObjectHandle space = dict.getKey("/ColorSpace");
  if (space.isNull()) return 0;
  // Named spaces are resolved through `resources`. An unresolvable space gives 0, which makes the
  // length unknown.
  std::shared_ptr<const color::ColorSpace> resolved =
      color::ResolveColorSpace(document, space, resources);
  return resolved ? resolved->components() : 0;
}

// The byte count of the data when it can be known in advance: an explicit Length, or the
// size of unfiltered samples. -1 when unknown.
long long KnownLength(doc::Document& document, const QPDFObjectHandle& resources,
                      QPDFObjectHandle dict) {
  const int length = IntEntry(dict, "/Length", -1);
  if (length >= 0) return length;
  // Filtered data has no size that can be computed from the dictionary.
  if (!dict.getKey("/Filter").isNull()) return -1;
  const int width = IntEntry(dict, "/Width", -1);
  const int height = IntEntry(dict, "/Height", -1);
  const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
  const int bpc = mask ? 1 : IntEntry(dict, "/BitsPerComponent", -1);
  const int components = Components(document, resources, dict);
  // Example: Width 10, Height 4, DeviceRGB (3 components), 8 bits per component gives rows of
  // (10*3*8+7)/8 = 30 bytes and 120 bytes in all. A 3-pixel 1-bit gray row rounds up to 1 byte.
  if (width <= 0 || height <= 0 || bpc <= 0 || bpc > 16 || components <= 0) return -1;
  const long long row = (static_cast<long long>(width) * components * bpc + 7) / 8;
  return row * height;
}

bool IsEndAt(std::string_view data, size_t pos) {
  // EI counts as an end only when it is followed by the end of the data or by a byte that is not a
  // regular character. This rejects runs such as "EIx".
  if (pos + 2 > data.size() || data[pos] != 'E' || data[pos + 1] != 'I') return false;
  return pos + 2 == data.size() || !ContentLexer::IsRegular(data[pos + 2]);
}

// True when the bytes after `pos` look like content stream text, not image data.
bool LooksLikeContent(std::string_view data, size_t pos) {
  // Up to kLookahead bytes are checked. Any byte of 0x7f or above, or any control byte other than
  // white space, means binary image data.
  const size_t end = std::min(data.size(), pos + kLookahead);
  for (size_t i = pos; i < end; ++i) {
    const unsigned char c = data[i];
    if (c >= 0x7f || (c < 0x20 && !ContentLexer::IsWhitespace(c))) return false;
  }
  return true;
}

}  // namespace

bool ReadInlineImage(doc::Document& document, const QPDFObjectHandle& resources,
                     ContentLexer& lexer, InlineImage* image) {
  using Token = ContentLexer::Token;
  // Type and Subtype are preset. A key of the same name in the inline dictionary would replace
  // them.
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  Operand key;
  Operand value;
  int entries = 0;
  for (;;) {
    // Tokens that are not names are skipped while looking for keys. Hitting the end or an error
    // before ID gives false.
    Token token = lexer.Next();
    if (token == Token::kKeyword && lexer.text() == "ID") break;
    if (token == Token::kEnd || token == Token::kError) return false;
    if (token != Token::kName) continue;
    const std::string full = ExpandKey(lexer.text());
    token = lexer.Next();
    // A key directly followed by ID has no value and is dropped.
    if (token == Token::kKeyword && lexer.text() == "ID") break;
    if (!ReadOperand(lexer, token, &value)) {
      if (token == Token::kEnd || token == Token::kError) return false;
      continue;
    }
    ExpandValue(full, &value);
    // Entries past kMaxEntries are still read, so the lexer stays in step, but they are not
    // stored.
    if (++entries <= kMaxEntries) dict.replaceKey("/" + full, value.ToObject());
  }

  std::string_view data = lexer.data();
  size_t start = lexer.position();
  // One white-space byte separates ID from the data (two for CR LF written by some tools).
  if (start < data.size() && ContentLexer::IsWhitespace(data[start])) {
    if (data[start] == '\r' && start + 1 < data.size() && data[start + 1] == '\n') ++start;
    ++start;
  }

  size_t end = std::string_view::npos;
  size_t resume = 0;
  const long long known = KnownLength(document, resources, dict);
  // A known length is tried first. The data must fit in what remains, and after optional white
  // space, EI must follow. The white space is then excluded from the data.
  if (known >= 0 && static_cast<unsigned long long>(known) <= data.size() - start) {
    size_t pos = start + static_cast<size_t>(known);
    while (pos < data.size() && ContentLexer::IsWhitespace(data[pos])) ++pos;
    if (IsEndAt(data, pos)) {
      end = start + static_cast<size_t>(known);
      resume = pos + 2;
    }
  }
  if (end == std::string_view::npos) {
    // Without a usable length, the scan searches for each "EI" in turn. It accepts the first one
    // that is preceded by white space (or sits at the data start), ends as a token, and is
    // followed by text that looks like content.
    for (size_t pos = data.find("EI", start); pos != std::string_view::npos;
         pos = data.find("EI", pos + 1)) {
      const bool after_space = pos == start || ContentLexer::IsWhitespace(data[pos - 1]);
      if (!after_space || !IsEndAt(data, pos) || !LooksLikeContent(data, pos + 2)) continue;
      // The byte before EI is the white space that separates data from EI, so it is left out of
      // the data.
      end = pos > start ? pos - 1 : pos;
      resume = pos + 2;
      break;
    }
  }
  if (end == std::string_view::npos) {
    lexer.set_position(data.size());
    return false;
  }
  image->dict = dict;
  // The data bytes are copied into a shared string.
  image->data = std::make_shared<const std::string>(data.substr(start, end - start));
  lexer.set_position(resume);
  return true;
}

}  // namespace engine::page
