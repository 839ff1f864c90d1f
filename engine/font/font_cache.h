// The per-document font cache: loaded fonts by dictionary, and what fonts share within a
// document (the FreeType library, opened system faces, decoded predefined CMaps and the
// CID-to-unicode maps of the character collections).
#ifndef ENGINE_FONT_FONT_CACHE_H_
#define ENGINE_FONT_FONT_CACHE_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/doc/document.h"
#include "engine/font/cmap.h"
#include "engine/font/font.h"
#include "engine/font/font_face.h"
#include "engine/font/to_unicode.h"
#include "engine/font/vertical_glyph_map.h"

namespace engine::font {

class FontCache : public doc::DocumentCache {
 public:
  FontCache();
  ~FontCache() override;

  // The font of a font dictionary, loaded on first request. Never null.
  std::shared_ptr<const Font> Load(const QPDFObjectHandle& dict);

  const std::shared_ptr<FreeTypeLibrary>& library() const { return library_; }

  // A system font file's face, opened once per document; null when it cannot be opened.
  std::shared_ptr<FontFace> SystemFace(const std::string& path, long index);

  // The vertical glyph variants of a face, read once per face; never null.
  std::shared_ptr<const VerticalGlyphMap> VerticalGlyphs(const std::shared_ptr<FontFace>& face);

  // A predefined CMap by name (Identity-H/V included); null when unknown.
  std::shared_ptr<const CMap> PredefinedCMap(const std::string& name, int depth = 0);

  // The CID-to-unicode map of an Adobe character collection ("Japan1", "GB1", "CNS1",
  // "Korea1", "KR"); null when there is none.
  std::shared_ptr<const ToUnicodeMap> CidToUnicode(const std::string& ordering);

 private:
  std::shared_ptr<const Font> LoadUncached(const QPDFObjectHandle& dict);

  std::shared_ptr<FreeTypeLibrary> library_;
  std::map<QPDFObjGen, std::shared_ptr<const Font>> fonts_;
  std::map<std::string, std::shared_ptr<const Font>> direct_fonts_;
  std::map<std::pair<std::string, long>, std::shared_ptr<FontFace>> system_faces_;
  // Keyed by face; the entry keeps its face alive so that the key stays unique.
  std::map<const FontFace*,
           std::pair<std::shared_ptr<FontFace>, std::shared_ptr<const VerticalGlyphMap>>>
      vertical_glyphs_;
  std::map<std::string, std::shared_ptr<const CMap>> cmaps_;
  std::map<std::string, std::shared_ptr<const ToUnicodeMap>> cid_to_unicode_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_FONT_CACHE_H_
