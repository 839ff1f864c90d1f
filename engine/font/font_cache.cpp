// The per-document font cache and font dispatch by subtype.
#include "engine/font/font_cache.h"

#include <exception>

#include "engine/font/cid_font.h"
#include "engine/font/object_values.h"
#include "engine/font/predefined_cmaps.h"
#include "engine/font/simple_font.h"
#include "engine/font/type3_font.h"

namespace engine::font {
namespace {

// Direct (not indirect) font dictionaries are cached by their text up to this many fonts.
constexpr size_t kMaxDirectFonts = 256;

}  // namespace

// The library is created before any font or face that uses it.
FontCache::FontCache() : library_(FreeTypeLibrary::Create()) {}

// Fonts hold faces that hold the library; members are destroyed in reverse order.
FontCache::~FontCache() = default;

// Indirect dictionaries are keyed by object and generation. Direct ones are keyed by their
// unparsed text, so identical direct dictionaries share one font.
std::shared_ptr<const Font> FontCache::Load(const QPDFObjectHandle& dict) {
  QPDFObjectHandle handle = dict;
  std::string key;
  try {
    if (handle.isInitialized() && handle.isIndirect()) {
      auto it = fonts_.find(handle.getObjGen());
      if (it != fonts_.end()) return it->second;
      std::shared_ptr<const Font> font = LoadUncached(handle);
      fonts_.emplace(handle.getObjGen(), font);
      return font;
    }
    // Handles that are not dictionaries, or whose text cannot be produced, all fall under the
    // empty key.
    if (handle.isInitialized() && handle.isDictionary()) key = handle.unparse();
  } catch (const std::exception&) {
    key.clear();
  }
  auto it = direct_fonts_.find(key);
  if (it != direct_fonts_.end()) return it->second;
  std::shared_ptr<const Font> font = LoadUncached(handle);
  // Past 256 direct entries, new direct fonts are still loaded but are no longer kept, so each
  // request loads them again.
  if (direct_fonts_.size() < kMaxDirectFonts) direct_fonts_.emplace(key, font);
  return font;
}

// This never returns null. A non-dictionary is treated as an empty dictionary, and any subtype
// other than Type0 or Type3 (a missing one included) loads as a SimpleFont. An exception yields a
// SimpleFont of an empty dictionary.
std::shared_ptr<const Font> FontCache::LoadUncached(const QPDFObjectHandle& dict) {
  QPDFObjectHandle d = dict;
  try {
    if (!d.isInitialized() || !d.isDictionary()) d = QPDFObjectHandle::newDictionary();
    std::string subtype = NameValue(DictValue(d, "/Subtype"));
    if (subtype == "Type0") return std::make_shared<CidFont>(d, *this);
    if (subtype == "Type3") return std::make_shared<Type3Font>(d);
    return std::make_shared<SimpleFont>(d, *this);
  } catch (const std::exception&) {
    return std::make_shared<SimpleFont>(QPDFObjectHandle::newDictionary(), *this);
  }
}

// A file that fails to open is cached as null, so it is not tried again.
std::shared_ptr<FontFace> FontCache::SystemFace(const std::string& path, long index) {
  auto key = std::make_pair(path, index);
  auto it = system_faces_.find(key);
  if (it != system_faces_.end()) return it->second;
  std::shared_ptr<FontFace> face = FontFace::FromFile(library_, path, index);
  system_faces_.emplace(key, face);
  return face;
}

std::shared_ptr<const VerticalGlyphMap> FontCache::VerticalGlyphs(
    const std::shared_ptr<FontFace>& face) {
  // A null face gets an empty map, which is cached under the null key.
  auto it = vertical_glyphs_.find(face.get());
  if (it != vertical_glyphs_.end()) return it->second.second;
  auto map = std::make_shared<const VerticalGlyphMap>(face ? VerticalGlyphMap::FromFace(*face)
                                                           : VerticalGlyphMap());
  vertical_glyphs_.emplace(face.get(), std::make_pair(face, map));
  return map;
}

std::shared_ptr<const CMap> FontCache::PredefinedCMap(const std::string& name, int depth) {
  // Identity maps bypass the cache and are built by CMap::Identity on each call.
  if (name == "Identity-H" || name == "Identity-V") return CMap::Identity(name.back() == 'V');
  auto it = cmaps_.find(name);
  if (it != cmaps_.end()) return it->second;
  std::shared_ptr<const CMap> cmap;
  std::string program;
  // The resolver calls back into this method, so usecmap parents are also predefined CMaps from
  // this cache. Past kMaxDepth, or for an unknown name, the result is null, and that null is
  // cached too.
  if (depth <= CMap::kMaxDepth && PredefinedCMapProgram(name, &program)) {
    cmap = CMap::Parse(
        program, [this](const std::string& parent, int d) { return PredefinedCMap(parent, d); },
        depth);
  }
  cmaps_.emplace(name, cmap);
  return cmap;
}

std::shared_ptr<const ToUnicodeMap> FontCache::CidToUnicode(const std::string& ordering) {
  auto it = cid_to_unicode_.find(ordering);
  if (it != cid_to_unicode_.end()) return it->second;
  std::shared_ptr<const ToUnicodeMap> map;
  std::string program;
  if (ordering == "Japan1" || ordering == "GB1" || ordering == "CNS1" || ordering == "Korea1" ||
      ordering == "KR") {
    if (PredefinedCMapProgram("Adobe-" + ordering + "-UCS2", &program)) {
      map = ToUnicodeMap::Parse(program);
    }
  }
  cid_to_unicode_.emplace(ordering, map);
  return map;
}

}  // namespace engine::font
