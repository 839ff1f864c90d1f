// Generated tables (engine/font/glyph_list_data.cpp, written by scripts/gen_glyph_list): the
// Adobe Glyph List sorted by name, the standard single-byte encodings as glyph names, the
// ZapfDingbats glyph names and the standard Macintosh glyph order.
#ifndef ENGINE_FONT_GLYPH_LIST_DATA_H_
#define ENGINE_FONT_GLYPH_LIST_DATA_H_

#include <cstddef>
#include <cstdint>

namespace engine::font {

struct GlyphListEntry {
  const char* name;
  // Up to four UTF-16 code units (all in the BMP), zero-padded.
  uint16_t units[4];
};

extern const GlyphListEntry kGlyphList[];
extern const size_t kGlyphListSize;

// Glyph name per code, nullptr where the encoding defines none.
extern const char* const kStandardEncoding[256];
extern const char* const kMacRomanEncoding[256];
// The full Mac OS Roman character set, as TrueType (1,0) cmaps use it.
extern const char* const kMacOsRomanEncoding[256];
extern const char* const kWinAnsiEncoding[256];
extern const char* const kMacExpertEncoding[256];
extern const char* const kSymbolEncoding[256];
extern const char* const kZapfDingbatsEncoding[256];

// The ZapfDingbats glyph names (a1..a191 and the like) that the Adobe Glyph List lacks, with
// their characters, sorted by name.
extern const GlyphListEntry kDingbatsGlyphList[];
extern const size_t kDingbatsGlyphListSize;

// The 258 standard Macintosh glyph names of the TrueType 'post' table, in glyph order.
extern const char* const kStandardMacGlyphOrder[258];

}  // namespace engine::font

#endif  // ENGINE_FONT_GLYPH_LIST_DATA_H_
