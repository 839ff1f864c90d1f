// Glyph names that carry a glyph index rather than a character: "gXX" and "glyphXX" (decimal),
// as some PDF producers name the glyphs of subset TrueType and CFF fonts.
#ifndef ENGINE_FONT_GLYPH_INDEX_NAME_H_
#define ENGINE_FONT_GLYPH_INDEX_NAME_H_

#include <string_view>

namespace engine::font {

// The glyph index a name carries; false when it is not such a name.
bool GlyphIndexFromName(std::string_view name, unsigned* index);

}  // namespace engine::font

#endif  // ENGINE_FONT_GLYPH_INDEX_NAME_H_
