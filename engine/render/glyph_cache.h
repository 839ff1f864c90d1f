// Rendered glyph coverage masks of one document, keyed by font, glyph code, the linear part
// of the glyph-to-device transform (quantized), the horizontal sub-pixel position and the
// coverage kind, so that repeated glyphs are rasterized once. Small upright glyphs are drawn
// from hinted outlines, which are cached per size as well.
#ifndef ENGINE_RENDER_GLYPH_CACHE_H_
#define ENGINE_RENDER_GLYPH_CACHE_H_

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/doc/document.h"
#include "engine/font/font.h"
#include "engine/geom/matrix.h"
#include "engine/geom/path.h"

namespace engine::render {

// A glyph's coverage, placed relative to the device pixel that holds the glyph origin.
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Three coverage values per pixel, for its red, green and blue sub-pixels (left to right),
  // instead of one.
  bool lcd = false;
  // Drawn from the hinted outline.
  bool hinted = false;
  std::vector<uint8_t> coverage;
};

// How a glyph's coverage is computed.
enum class GlyphCoverage : int8_t { kAliased, kGrey, kLcd };

class GlyphCache : public doc::DocumentCache {
 public:
  // Sub-pixel positions per pixel along x.
  static constexpr int kSubpixels = 4;
  // Glyphs larger than this (in device pixels) are not cached; they are drawn as paths.
  static constexpr float kMaxCachedSize = 256;
  // Glyphs smaller than this many device pixels per em are not hinted: at that size the
  // grid fitting distorts more than it sharpens.
  static constexpr float kMinHintedSize = 5;

  // The mask of `code` of `font` under `glyph_to_device` (glyph units to device pixels,
  // translation ignored but for the sub-pixel offset `subpixel` of kSubpixels). Null when the
  // glyph has no outline or nothing of it shows. Upright glyphs (no rotation or skew, flips
  // allowed) of at least kMinHintedSize pixels per em are drawn hinted when the font can.
  const GlyphMask* Get(const std::shared_ptr<const font::Font>& font, uint32_t code,
                       const geom::Matrix& glyph_to_device, int subpixel, GlyphCoverage coverage);

 private:
  struct Key {
    const font::Font* font;
    uint32_t code;
    int32_t m[4];
    int8_t subpixel;
    GlyphCoverage coverage;
    bool operator==(const Key& o) const {
      return font == o.font && code == o.code && m[0] == o.m[0] && m[1] == o.m[1] &&
             m[2] == o.m[2] && m[3] == o.m[3] && subpixel == o.subpixel && coverage == o.coverage;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  // The hinted outline for the glyph and size of `key` (its sub-pixel position and coverage
  // kind ignored), or null when the glyph is drawn unhinted.
  const geom::Path* HintedOutline(const font::Font& font, const Key& key,
                                  const geom::Matrix& glyph_to_device);

  std::unordered_map<Key, std::unique_ptr<GlyphMask>, KeyHash> masks_;
  std::unordered_map<Key, std::unique_ptr<geom::Path>, KeyHash> hinted_;
  // Fonts whose glyphs are cached stay alive, so that a font address is never reused by
  // another font while its masks are here.
  std::unordered_set<std::shared_ptr<const font::Font>> fonts_;
  size_t bytes_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_GLYPH_CACHE_H_
