// Glyph names to unicode: the Adobe Glyph List, the uniXXXX and uXXXX[XX] forms, ligature
// names joined with '_' and suffixes after '.'; the ZapfDingbats names; the reverse for cmap
// lookups by name; and the standard Macintosh glyph order of TrueType fonts.
#ifndef ENGINE_FONT_GLYPH_LIST_H_
#define ENGINE_FONT_GLYPH_LIST_H_

#include <string>
#include <string_view>

namespace engine::font {

// The unicode text of a glyph name; empty when the name carries none.
std::u32string GlyphNameToUnicode(std::string_view name);

// The character of a ZapfDingbats glyph name ("a20" is U+2714); empty for other names. Only
// for fonts whose names are known to be dingbat names: "a1" means nothing in general.
std::u32string DingbatNameToUnicode(std::string_view name);

// The glyph name at `index` in the standard Macintosh order (the 258 names TrueType 'post'
// tables refer to by index), or nullptr beyond it.
const char* StandardMacGlyphName(unsigned index);

// A glyph list name of a single code point, or nullptr. Prefers the shortest name.
const char* UnicodeToGlyphName(char32_t code_point);

}  // namespace engine::font

#endif  // ENGINE_FONT_GLYPH_LIST_H_
