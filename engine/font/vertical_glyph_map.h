// The vertical glyph variants of an OpenType font: the single substitutions of its GSUB
// 'vert' feature ('vrt2' when it has no 'vert'), read into a glyph-to-glyph map. Substitute
// fonts drawing vertical CID text take their vertical forms (brackets, punctuation, the
// prolonged sound mark) from here.
#ifndef ENGINE_FONT_VERTICAL_GLYPH_MAP_H_
#define ENGINE_FONT_VERTICAL_GLYPH_MAP_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/font/font_face.h"

namespace engine::font {

class VerticalGlyphMap {
 public:
  // GSUB tables larger than this are ignored.
  static constexpr size_t kMaxTableSize = 16u << 20;
  // Records and coverage entries read at most, over the whole table.
  static constexpr size_t kMaxCoverageEntries = 1u << 20;

  // Reads the substitutions of a raw GSUB table. A malformed table (offsets beyond the table,
  // unknown formats, extensions of extensions) yields no substitution from the broken part.
  static VerticalGlyphMap FromGsub(std::string_view gsub);
  // Reads the GSUB table of a face; empty when the face has none, or when its substitutions
  // mostly do not look like vertical forms of their glyphs (a broken table: the CJK fallback
  // DroidSansFallbackFull points its 'vert' substitutions at unrelated ideographs).
  static VerticalGlyphMap FromFace(const FontFace& face);

  // The vertical form of `gid`, or `gid` itself when it has none.
  unsigned Lookup(unsigned gid) const;
  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }

 private:
  // True when at least three quarters of a sample of the substitutions keep their glyph's
  // ink size, upright or turned a quarter.
  bool LooksVertical(const FontFace& face) const;

  std::unordered_map<uint16_t, uint16_t> map_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_VERTICAL_GLYPH_MAP_H_
