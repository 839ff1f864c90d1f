// Rendered glyph coverage masks of one document, keyed by font, glyph code, the linear part
// of the glyph-to-device transform (quantized) and the horizontal sub-pixel position, so
// that repeated glyphs are rasterized once.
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

namespace engine::render {

// A glyph's coverage, placed relative to the device pixel that holds the glyph origin.
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

class GlyphCache : public doc::DocumentCache {
 public:
  // Sub-pixel positions per pixel along x.
  static constexpr int kSubpixels = 4;
  // Glyphs larger than this (in device pixels) are not cached; they are drawn as paths.
  static constexpr float kMaxCachedSize = 256;

  // The mask of `code` of `font` under `glyph_to_device` (glyph units to device pixels,
  // translation ignored but for the sub-pixel offset `subpixel` of kSubpixels). Null when the
  // glyph has no outline or nothing of it shows.
  const GlyphMask* Get(const std::shared_ptr<const font::Font>& font, uint32_t code,
                       const geom::Matrix& glyph_to_device, int subpixel, bool antialias);

 private:
  struct Key {
    const font::Font* font;
    uint32_t code;
    int32_t m[4];
    int8_t subpixel;
    bool antialias;
    bool operator==(const Key& o) const {
      return font == o.font && code == o.code && m[0] == o.m[0] && m[1] == o.m[1] &&
             m[2] == o.m[2] && m[3] == o.m[3] && subpixel == o.subpixel && antialias == o.antialias;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  std::unordered_map<Key, std::unique_ptr<GlyphMask>, KeyHash> masks_;
  // Fonts whose glyphs are cached stay alive, so that a font address is never reused by
  // another font while its masks are here.
  std::unordered_set<std::shared_ptr<const font::Font>> fonts_;
  size_t bytes_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_GLYPH_CACHE_H_
