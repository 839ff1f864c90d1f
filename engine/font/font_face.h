// A FreeType face over a font program (in memory or a system font file). Glyphs are loaded
// unhinted at 1000 pixels per em, so advances and outlines come out directly in glyph space
// units (1/1000 em; FreeType applies the font's own FontMatrix and units per em). Hinted
// outlines are loaded at the size they are drawn at on a second size object of the face.
#ifndef ENGINE_FONT_FONT_FACE_H_
#define ENGINE_FONT_FONT_FACE_H_

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "engine/geom/path.h"

namespace engine::font {

// An FT_Library; faces keep theirs alive.
class FreeTypeLibrary {
 public:
  // Null when FreeType cannot start.
  static std::shared_ptr<FreeTypeLibrary> Create();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  FT_Library get() const { return library_; }

 private:
  FreeTypeLibrary() = default;
  FT_Library library_ = nullptr;
};

class FontFace {
 public:
  // The pixel size (per em) glyphs are loaded at: one pixel is one glyph space unit.
  static constexpr int kUnitsPerEm = 1000;

  // Opens face `index` of a font program held in `data`; null when FreeType rejects it or
  // the face is not scalable.
  static std::shared_ptr<FontFace> FromMemory(std::shared_ptr<FreeTypeLibrary> library,
                                              std::string data, long index = 0);
  static std::shared_ptr<FontFace> FromFile(std::shared_ptr<FreeTypeLibrary> library,
                                            const std::string& path, long index = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_Face face() const { return face_; }
  unsigned GlyphCount() const { return static_cast<unsigned>(face_->num_glyphs); }

  // "TrueType", "CFF", "Type 1", "CID Type 1", ... as FreeType names the format.
  std::string Format() const;
  // A TrueType-outline face (glyf table): glyph selection goes through its cmaps.
  bool IsTrueType() const;
  bool HasGlyphNames() const { return FT_HAS_GLYPH_NAMES(face_) != 0; }
  // A CID-keyed program (CID CFF or CID Type 1): FreeType takes CIDs as glyph indices.
  bool IsCidKeyed() const;

  // The glyph index of a glyph name, 0 when the face has no such glyph.
  unsigned GlyphByName(const char* name) const;
  // The glyph name of `gid`, empty when none.
  std::string GlyphName(unsigned gid) const;

  // Selects the cmap with the given platform and encoding ids; false when absent.
  bool SelectCmap(int platform_id, int encoding_id) const;
  // Selects a cmap by FreeType encoding tag; false when absent.
  bool SelectEncoding(FT_Encoding encoding) const;
  // The glyph of `char_code` in the selected cmap, 0 when none.
  unsigned CharIndex(uint32_t char_code) const;
  // The character the face's Unicode cmap maps to `gid`, 0 when none; of several, the lowest
  // outside the private use areas. Selects the Unicode cmap.
  char32_t GlyphCharacter(unsigned gid) const;

  // Advance width of `gid` in glyph units; negative when the glyph cannot be loaded.
  float Advance(unsigned gid) const;
  // The outline of `gid` in glyph units; false when the glyph cannot be loaded.
  bool Outline(unsigned gid, geom::Path* path) const;
  // The outline of `gid` light-hinted (snapped to the pixel grid vertically only) for
  // `x_ppem` by `y_ppem` device pixels per em, scaled back to glyph units; false when the
  // glyph cannot be loaded or hinted at that size.
  bool HintedOutline(unsigned gid, float x_ppem, float y_ppem, geom::Path* path) const;

 private:
  FontFace() = default;
  static std::shared_ptr<FontFace> Finish(std::unique_ptr<FontFace> face, FT_Error error);
  bool LoadGlyph(unsigned gid) const;

  std::shared_ptr<FreeTypeLibrary> library_;
  std::string data_;  // FreeType reads the program from here for the face's lifetime
  FT_Face face_ = nullptr;
  // The face's own size (1000 pixels per em) and the one hinted glyphs load at, with the
  // 26.6 pixel sizes last set on it.
  FT_Size unit_size_ = nullptr;
  mutable FT_Size hint_size_ = nullptr;
  mutable FT_F26Dot6 hint_width_ = 0;
  mutable FT_F26Dot6 hint_height_ = 0;
  // GlyphCharacter's table by glyph index, read from the cmap on first use.
  mutable std::vector<char32_t> glyph_characters_;
  mutable bool glyph_characters_read_ = false;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_FONT_FACE_H_
