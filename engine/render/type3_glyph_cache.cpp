// Parsing and caching of Type 3 glyph procedures.
#include "engine/render/type3_glyph_cache.h"

namespace engine::render {
namespace {

// The cache is emptied when it holds this many glyphs.
constexpr size_t kMaxGlyphs = 8192;

}  // namespace

// Lookups key on the font's address and the code. A hit returns the stored result, even when that
// result is null. Past the nesting limit, null is returned without being cached.
std::shared_ptr<const page::ParsedContent> Type3GlyphCache::Get(
    doc::Document& document, const std::shared_ptr<const font::Font>& font, uint32_t code,
    const QPDFObjectHandle& fallback_resources, int nesting) {
  const auto key = std::make_pair(font.get(), code);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  if (nesting >= page::kMaxContentNesting) return nullptr;
  std::shared_ptr<const page::ParsedContent> parsed;
  QPDFObjectHandle procedure = font->CharProc(code);
  if (procedure.isStream()) {
    page::ContentContext context;
    context.resources = font->Resources();
    if (!context.resources.isDictionary()) context.resources = fallback_resources;
    // The area is a wide box around the glyph-space origin, ±1e6 on each axis.
    context.area = {-1e6f, -1e6f, 1e6f, 1e6f};
    context.nesting = nesting + 1;
    parsed =
        std::make_shared<page::ParsedContent>(page::ParseContent(document, procedure, context));
  }
  // A full cache is emptied as a whole, and the fonts go with it because their addresses no longer
  // key any glyph.
  if (glyphs_.size() >= kMaxGlyphs) {
    glyphs_.clear();
    fonts_.clear();
  }
  fonts_.insert(font);
  // Null results are stored too, so a code without a procedure is not looked up in the font again.
  glyphs_.emplace(key, parsed);
  return parsed;
}

}  // namespace engine::render
