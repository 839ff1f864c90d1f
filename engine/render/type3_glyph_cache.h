// Parsed Type 3 glyph procedures of one document, keyed by font and code: each procedure
// is parsed once, in glyph space, and drawn wherever the glyph appears.
#ifndef ENGINE_RENDER_TYPE3_GLYPH_CACHE_H_
#define ENGINE_RENDER_TYPE3_GLYPH_CACHE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/doc/document.h"
#include "engine/font/font.h"
#include "engine/page/content_parser.h"

namespace engine::render {

class Type3GlyphCache : public doc::DocumentCache {
 public:
  // The procedure of `code` parsed with the identity as CTM; null when the font has none
  // for it. `fallback_resources` serve a font without Resources of its own; `nesting` is
  // the content nesting level the glyph is drawn at.
  std::shared_ptr<const page::ParsedContent> Get(doc::Document& document,
                                                 const std::shared_ptr<const font::Font>& font,
                                                 uint32_t code,
                                                 const QPDFObjectHandle& fallback_resources,
                                                 int nesting);

 private:
  std::map<std::pair<const font::Font*, uint32_t>, std::shared_ptr<const page::ParsedContent>>
      glyphs_;
  // Fonts with cached glyphs stay alive, so that no other font reuses their address.
  std::set<std::shared_ptr<const font::Font>> fonts_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_TYPE3_GLYPH_CACHE_H_
