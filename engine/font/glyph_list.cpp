// Glyph name decoding following the Adobe Glyph List specification.
#include "engine/font/glyph_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/font/glyph_list_data.h"

namespace engine::font {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower-case hex is not allowed in uni/u names
}

// An empty string succeeds with 0. Callers pass 4 to 6 digits, so the result is at most 0xFFFFFF
// and cannot overflow.
bool ParseHex(std::string_view s, uint32_t* value) {
  uint32_t v = 0;
  for (char c : s) {
    int h = HexValue(c);
    if (h < 0) return false;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  *value = v;
  return true;
}

// Surrogates D800 to DFFF and values above 10FFFF are rejected.
bool IsScalar(uint32_t v) { return v < 0xD800 || (v > 0xDFFF && v <= 0x10FFFF); }

// Appends the characters of `name` in a name-sorted list; false when it is not there.
bool AppendFromList(const GlyphListEntry* list, size_t size, std::string_view name,
                    std::u32string* out) {
  const GlyphListEntry* end = list + size;
  // A binary search, which holds only because the table is sorted in byte-wise name order. Zero
  // units are padding and are dropped.
  const GlyphListEntry* it = std::lower_bound(
      list, end, name,
      [](const GlyphListEntry& e, std::string_view n) { return std::string_view(e.name) < n; });
  if (it == end || std::string_view(it->name) != name) return false;
  for (uint16_t unit : it->units) {
    if (unit) out->push_back(unit);
  }
  return true;
}

// One component of a name (no '_' and no '.').
void AppendComponent(std::string_view c, std::u32string* out) {
  // Glyph list names are tried first, then the uni form, then the u form; an unknown component
  // adds nothing.
  if (AppendFromList(kGlyphList, kGlyphListSize, c, out)) return;
  // Lengths 7, 11, 15 and so on give whole groups of four hex digits after "uni", so "uni00410042"
  // gives "AB". One bad group drops the whole component, because units are gathered before being
  // appended.
  if (c.size() >= 7 && c.size() % 4 == 3 && c.substr(0, 3) == "uni") {
    std::u32string units;
    for (size_t i = 3; i < c.size(); i += 4) {
      uint32_t v;
      if (!ParseHex(c.substr(i, 4), &v) || !IsScalar(v)) return;
      units.push_back(v);
    }
    *out += units;
    return;
  }
  // Four to six hex digits after 'u' give one code point.
  if (c.size() >= 5 && c.size() <= 7 && c[0] == 'u') {
    uint32_t v;
    if (ParseHex(c.substr(1), &v) && IsScalar(v)) out->push_back(v);
  }
}

}  // namespace

std::u32string GlyphNameToUnicode(std::string_view name) {
  size_t dot = name.find('.');
  // Everything from the first '.' is dropped, so "f_i.sc" reads as "f_i" and ".notdef" gives empty
  // text.
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::u32string out;
  while (!name.empty()) {
    size_t bar = name.find('_');
    // When no '_' remains, substr takes the rest of the name as the last component.
    AppendComponent(name.substr(0, bar), &out);
    if (bar == std::string_view::npos) break;
    name.remove_prefix(bar + 1);
  }
  return out;
}

std::u32string DingbatNameToUnicode(std::string_view name) {
  std::u32string out;
  AppendFromList(kDingbatsGlyphList, kDingbatsGlyphListSize, name, &out);
  return out;
}

const char* StandardMacGlyphName(unsigned index) {
  constexpr unsigned kCount = sizeof(kStandardMacGlyphOrder) / sizeof(kStandardMacGlyphOrder[0]);
  return index < kCount ? kStandardMacGlyphOrder[index] : nullptr;
}

const char* UnicodeToGlyphName(char32_t code_point) {
  // Built once on first call and indexing only single-unit entries. When several names share a
  // character the shorter is kept, and on a tie the earlier in name order.
  static const std::unordered_map<char32_t, const char*> reverse = [] {
    std::unordered_map<char32_t, const char*> map;
    for (size_t i = 0; i < kGlyphListSize; ++i) {
      const GlyphListEntry& e = kGlyphList[i];
      if (e.units[1] != 0) continue;
      auto [it, added] = map.emplace(e.units[0], e.name);
      if (!added && std::strlen(e.name) < std::strlen(it->second)) it->second = e.name;
    }
    return map;
  }();
  auto it = reverse.find(code_point);
  return it == reverse.end() ? nullptr : it->second;
}

}  // namespace engine::font
