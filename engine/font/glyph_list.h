// Glyph names to unicode: the Adobe Glyph List, the uniXXXX and uXXXX[XX] forms, ligature
// names joined with '_' and suffixes after '.'; and the reverse for cmap lookups by name.
#ifndef ENGINE_FONT_GLYPH_LIST_H_
#define ENGINE_FONT_GLYPH_LIST_H_

#include <string>
#include <string_view>

namespace engine::font {

// The unicode text of a glyph name; empty when the name carries none.
std::u32string GlyphNameToUnicode(std::string_view name);

// A glyph list name of a single code point, or nullptr. Prefers the shortest name.
const char* UnicodeToGlyphName(char32_t code_point);

}  // namespace engine::font

#endif  // ENGINE_FONT_GLYPH_LIST_H_
