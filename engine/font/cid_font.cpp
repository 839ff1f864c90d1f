// Composite fonts: CMaps, CID metrics and CID-to-glyph mapping.
#include "engine/font/cid_font.h"

#include <algorithm>
#include <cmath>

#include "engine/font/font_cache.h"
#include "engine/font/glyph_list.h"
#include "engine/font/object_values.h"
#include "engine/font/system_fonts.h"

namespace engine::font {
namespace {

// Embedded CMap programs larger than this are ignored.
constexpr size_t kMaxCMapSize = 16u << 20;

// Empty for a missing entry or for one that is not a string, e.g. a name given where a string
// belongs.
std::string StringValue(QPDFObjectHandle object) {
  if (!object.isInitialized() || !object.isString()) return std::string();
  return object.getStringValue();
}

// Read as a double: a float cannot hold 0xFFFFFFFF (it rounds up out of the CID range).
uint32_t CidValue(QPDFObjectHandle object, bool* ok) {
  // A missing or non-numeric entry reads as -1, so `ok` comes out false.
  const double v = object.isInitialized() && object.isNumber() ? object.getNumericValue() : -1;
  *ok = v >= 0 && v <= 0xFFFFFFFF;
  // A fractional value is truncated toward zero, e.g. 12.7 gives CID 12.
  return *ok ? static_cast<uint32_t>(v) : 0;
}

// Names of CJK fonts that documents use without embedding them: any byte beyond ASCII (names
// in a local encoding) or a well-known family.
bool LooksCjk(const std::string& name) {
  static const char* const kFamilies[] = {
      "SimSun",      "SimHei",       "KaiTi",    "FangSong", "NSimSun", "STSong",    "STHeiti",
      "STKaiti",     "MingLiU",      "PMingLiU", "DFKai",    "Mincho",  "Gothic",    "Meiryo",
      "Batang",      "Dotum",        "Gulim",    "Gungsuh",  "Malgun",  "HeiseiMin", "HeiseiKaku",
      "Song",        "Hei",          "Ming",     "Kai",      "YaHei",   "JhengHei",  "HYGothic",
      "HYSMyeongJo", "Hiragino",     "Osaka",    "MSung",    "MHei",    "STSongStd", "AdobeSong",
      "AdobeMing",   "AdobeMyungjo", "KozMin",   "KozGo"};
  // A single byte of 0x80 or above is enough, before the family list is checked.
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  // Substring match, so prefixed or styled names such as "MS-Mincho" or "SimHei,Bold" still count.
  for (const char* family : kFamilies) {
    if (name.find(family) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Order matters: ordering_ may fall back on the CMap that ReadEncoding sets, the collection map
// depends on ordering_, and LoadFace reads to_unicode_ and collection_unicode_ to decide
// standard_mac_order_, so all of these are set before it.
CidFont::CidFont(const QPDFObjectHandle& dict, FontCache& cache) {
  QPDFObjectHandle descendants = DictValue(dict, "/DescendantFonts");
  QPDFObjectHandle cid_font;
  // The CIDFont is the first element of /DescendantFonts, or the entry itself when it is a
  // dictionary.
  if (descendants.isInitialized() && descendants.isArray() && descendants.getArrayNItems() > 0) {
    cid_font = descendants.getArrayItem(0);
  } else if (descendants.isInitialized() && descendants.isDictionary()) {
    cid_font = descendants;
  }
  // An empty dictionary stands in for a missing or malformed CIDFont, so the reads below find no
  // entries and use their defaults.
  if (!cid_font.isDictionary()) cid_font = QPDFObjectHandle::newDictionary();
  ReadEncoding(dict, cache);
  QPDFObjectHandle info = DictValue(cid_font, "/CIDSystemInfo");
  ordering_ = StringValue(DictValue(info, "/Ordering"));
  // E.g. an Identity CMap gives "Identity".
  if (ordering_.empty()) ordering_ = cmap_->ordering();
  // The ordering names the character collection whatever the registry: producers that
  // register their own name still number CIDs as Adobe's collection does.
  collection_unicode_ = cache.CidToUnicode(ordering_);
  FontDescriptor descriptor = FontDescriptor::Read(DictValue(cid_font, "/FontDescriptor"));
  ReadWidths(cid_font);
  to_unicode_ = ReadToUnicode(dict);
  LoadFace(dict, cid_font, descriptor, cache);
  SetMetrics(descriptor);
}

void CidFont::ReadEncoding(const QPDFObjectHandle& dict, FontCache& cache) {
  QPDFObjectHandle encoding = DictValue(dict, "/Encoding");
  // A name selects a predefined CMap from the cache; a stream is parsed as a CMap program.
  if (encoding.isInitialized() && encoding.isName()) {
    cmap_ = cache.PredefinedCMap(NameValue(encoding));
  } else if (encoding.isInitialized() && encoding.isStream()) {
    std::string program = StreamData(encoding, kMaxCMapSize);
    CMap::Resolver resolver = [&cache](const std::string& name, int depth) {
      return cache.PredefinedCMap(name, depth);
    };
    std::string use = NameValue(DictValue(encoding, "/UseCMap"));
    // The stream's /UseCMap entry becomes a usecmap operator at the start of the program, e.g.
    // "/UniGB-UCS2-H usecmap", so Parse inherits that CMap before it reads the program's own
    // mappings.
    if (!use.empty()) program = "/" + use + " usecmap\n" + program;
    cmap_ = CMap::Parse(program, resolver);
  }
  // A missing encoding, or a name the cache does not resolve, falls back to horizontal Identity.
  if (!cmap_) cmap_ = CMap::Identity(false);
}

void CidFont::ReadWidths(const QPDFObjectHandle& cid_font) {
  // W has two forms: "c [w1 w2 ...]" gives consecutive CIDs from c, and "c1 c2 w" gives one width
  // to a range. E.g. [1 [500 600] 10 20 700] sets CID 1 to 500, CID 2 to 600 and CIDs 10 to 20 to
  // 700.
  default_width_ = NumberValue(DictValue(cid_font, "/DW"), 1000);
  QPDFObjectHandle w = DictValue(cid_font, "/W");
  size_t entries = 0;
  if (w.isInitialized() && w.isArray()) {
    int n = w.getArrayNItems();
    // Each width in array form and each range counts as one entry against kMaxMetricEntries; a
    // malformed or truncated item ends reading and keeps what came before.
    for (int i = 0; i < n && entries < kMaxMetricEntries;) {
      bool ok = false;
      uint32_t first = CidValue(w.getArrayItem(i), &ok);
      if (!ok || i + 1 >= n) break;
      QPDFObjectHandle next = w.getArrayItem(i + 1);
      if (next.isArray()) {
        int m = next.getArrayNItems();
        for (int j = 0; j < m && entries < kMaxMetricEntries; ++j, ++entries) {
          float width = NumberValue(next.getArrayItem(j), default_width_);
          // Widened to 64 bits, so a run that starts near 0xFFFFFFFF does not wrap to CID 0.
          widths_.Insert(first + static_cast<uint64_t>(j), first + static_cast<uint64_t>(j), width);
        }
        i += 2;
      } else {
        uint32_t last = CidValue(next, &ok);
        if (!ok || i + 2 >= n) break;
        widths_.Insert(first, last, NumberValue(w.getArrayItem(i + 2), default_width_));
        ++entries;
        i += 3;
      }
    }
  }
  QPDFObjectHandle dw2 = DictValue(cid_font, "/DW2");
  if (dw2.isInitialized() && dw2.isArray() && dw2.getArrayNItems() == 2) {
    // DW2 replaces the defaults only when it is an array of exactly two items.
    default_vy_ = NumberValue(dw2.getArrayItem(0), 880);
    default_w1y_ = NumberValue(dw2.getArrayItem(1), -1000);
  }
  QPDFObjectHandle w2 = DictValue(cid_font, "/W2");
  entries = 0;
  if (w2.isInitialized() && w2.isArray()) {
    int n = w2.getArrayNItems();
    for (int i = 0; i < n && entries < kMaxMetricEntries;) {
      bool ok = false;
      uint32_t first = CidValue(w2.getArrayItem(i), &ok);
      if (!ok || i + 1 >= n) break;
      QPDFObjectHandle next = w2.getArrayItem(i + 1);
      if (next.isArray()) {
        int m = next.getArrayNItems();
        // In array form each CID takes a triple w1y vx vy, so the CID is first plus j/3; e.g. [5
        // [-1000 500 880 -900 400 880]] sets CIDs 5 and 6. A trailing incomplete triple is
        // dropped.
        for (int j = 0; j + 2 < m && entries < kMaxMetricEntries; j += 3, ++entries) {
          VerticalMetric v{NumberValue(next.getArrayItem(j), default_w1y_),
                           NumberValue(next.getArrayItem(j + 1)),
                           NumberValue(next.getArrayItem(j + 2), default_vy_)};
          uint64_t cid = first + static_cast<uint64_t>(j / 3);
          vertical_.Insert(cid, cid, v);
        }
        i += 2;
      } else {
        uint32_t last = CidValue(next, &ok);
        // The range form "c1 c2 w1y vx vy" needs five items, so reading stops when fewer remain.
        if (!ok || i + 4 >= n) break;
        VerticalMetric v{NumberValue(w2.getArrayItem(i + 2), default_w1y_),
                         NumberValue(w2.getArrayItem(i + 3)),
                         NumberValue(w2.getArrayItem(i + 4), default_vy_)};
        vertical_.Insert(first, last, v);
        ++entries;
        i += 5;
      }
    }
  }
}

void CidFont::LoadFace(const QPDFObjectHandle& dict, const QPDFObjectHandle& cid_font,
                       const FontDescriptor& descriptor, FontCache& cache) {
  if (descriptor.program_kind != FontDescriptor::ProgramKind::kNone) {
    // A program that fails to open leaves the font unembedded, and it is then drawn with a
    // substitute.
    face_ = descriptor.OpenProgram(cache.library());
    embedded_ = face_ != nullptr;
  }
  if (embedded_) {
    cid_keyed_ = face_->IsCidKeyed();
    QPDFObjectHandle map = DictValue(cid_font, "/CIDToGIDMap");
    if (map.isInitialized() && map.isStream()) {
      // Big-endian 16-bit glyph indices indexed by CID, at most kMaxCidToGid of them, with an odd
      // trailing byte dropped. E.g. bytes 00 05 01 00 map CID 0 to glyph 5 and CID 1 to glyph 256.
      // A name such as /Identity leaves the identity mapping on.
      std::string data = StreamData(map, 2 * kMaxCidToGid);
      identity_cid_to_gid_ = false;
      cid_to_gid_.resize(data.size() / 2);
      for (size_t i = 0; i < cid_to_gid_.size(); ++i) {
        cid_to_gid_[i] = static_cast<uint16_t>((static_cast<uint8_t>(data[2 * i]) << 8) |
                                               static_cast<uint8_t>(data[2 * i + 1]));
      }
    }
    // An embedded program takes no substitute, vertical variants or companion face.
    return;
  }
  SubstituteRequest request;
  request.base_font = NameValue(DictValue(cid_font, "/BaseFont"));
  // The CIDFont's /BaseFont is preferred, and the Type0 font's is the fallback.
  if (request.base_font.empty()) request.base_font = NameValue(DictValue(dict, "/BaseFont"));
  request.flags = descriptor.flags;
  request.weight = descriptor.weight;
  request.italic_angle = descriptor.italic_angle;
  request.ordering = ordering_;
  // A CJK-looking name with no real collection still asks for a Han substitute, so its characters
  // can find glyphs.
  if ((ordering_.empty() || ordering_ == "Identity") && LooksCjk(request.base_font)) {
    request.ordering = "Han";
  }
  SubstituteFace substitute = FindSubstitute(request);
  if (!substitute.path.empty()) face_ = cache.SystemFace(substitute.path, substitute.index);
  // Vertical variants are loaded only for a vertical CMap and only when a face was found.
  if (face_ && cmap_->vertical()) vertical_glyphs_ = cache.VerticalGlyphs(face_);
  // Without a ToUnicode map nothing tells the characters of an Identity-mapped TrueType font;
  // the Windows core fonts keep the standard Macintosh order for their first glyphs.
  QPDFObjectHandle cid_to_gid = DictValue(cid_font, "/CIDToGIDMap");
  standard_mac_order_ =
      !to_unicode_ && !collection_unicode_ && cmap_->identity() &&
      NameValue(DictValue(cid_font, "/Subtype")) == "CIDFontType2" &&
      (!cid_to_gid.isInitialized() || cid_to_gid.isNull() || NameValue(cid_to_gid) == "Identity") &&
      IsWindowsCoreTrueType(request.base_font);
  // For a CJK ordering, Han included, a second request without an ordering finds a Latin face; it
  // is kept only when it is a different file from the CJK substitute.
  if (!request.ordering.empty() && request.ordering != "Identity") {
    request.ordering.clear();
    SubstituteFace latin = FindSubstitute(request);
    if (!latin.path.empty() && latin.path != substitute.path) {
      companion_face_ = cache.SystemFace(latin.path, latin.index);
    }
  }
}

uint32_t CidFont::NextCode(std::string_view bytes, size_t* offset, int* length) const {
  return cmap_->NextCode(bytes, offset, length);
}

// A code value alone loses its byte count, which the CMap keys its mappings by; CodeLength
// recovers that count from the codespace ranges.
uint32_t CidFont::Cid(uint32_t code) const { return cmap_->Cid(code, cmap_->CodeLength(code)); }

float CidFont::Width(uint32_t code) const {
  float width = default_width_;
  // default_width_ stays when no W entry covers the CID.
  widths_.Lookup(Cid(code), &width);
  return width;
}

void CidFont::VerticalMetrics(uint32_t code, float* w1y, float* vx, float* vy) const {
  // The defaults follow DW2, with vx half the horizontal width, e.g. 500 for a width of 1000; a W2
  // entry for the CID replaces all three.
  VerticalMetric v{default_w1y_, Width(code) / 2, default_vy_};
  vertical_.Lookup(Cid(code), &v);
  *w1y = v.w1y;
  *vx = v.vx;
  *vy = v.vy;
}

float CidFont::GlyphStretch(uint32_t code) const {
  // Only substitutes in horizontal writing are stretched; embedded programs keep their own
  // metrics.
  if (embedded_ || !face_ || IsVertical()) return 1;
  const Glyph& glyph = CachedGlyph(code);
  // Companion glyphs keep their shapes: proportional Latin in a CJK font is often given
  // full-width advances.
  if (glyph.gid == 0 || glyph.companion) return 1;
  float advance = face_->Advance(glyph.gid);
  float width = Width(code);
  if (advance <= 0 || width <= 0) return 1;
  // E.g. a PDF width of 1000 over a face advance of 500 gives 2; ratios within 1% of 1 are treated
  // as 1.
  float stretch = width / advance;
  return std::fabs(stretch - 1) < 0.01f ? 1 : stretch;
}

const CidFont::Glyph& CidFont::CachedGlyph(uint32_t code) const {
  auto it = glyphs_.find(code);
  // Each code's glyph is selected once and then memoized. References into an unordered_map stay
  // valid as it grows, so the returned reference survives later insertions.
  if (it == glyphs_.end()) it = glyphs_.emplace(code, SelectGlyph(code)).first;
  return it->second;
}

unsigned CidFont::GlyphIndex(uint32_t code) const { return face_ ? CachedGlyph(code).gid : 0; }

const FontFace* CidFont::GlyphFace(uint32_t code) const {
  if (!face_) return nullptr;
  // For a companion glyph the index refers to the companion face, which draws the characters the
  // CJK substitute lacks.
  return CachedGlyph(code).companion ? companion_face_.get() : face_.get();
}

CidFont::Glyph CidFont::SelectGlyph(uint32_t code) const {
  uint32_t cid = Cid(code);
  if (embedded_) {
    unsigned gid = 0;
    // CIDToGIDMap applies to TrueType programs and, as producers use it, to OpenType ones;
    // CID-keyed programs map CIDs themselves.
    if (cid_keyed_ || identity_cid_to_gid_) {
      gid = cid;
    } else if (cid < cid_to_gid_.size()) {
      gid = cid_to_gid_[cid];
    }
    // An index beyond the program's glyph count becomes 0, the .notdef glyph.
    return {gid < face_->GlyphCount() ? gid : 0, false};
  }
  std::u32string text = CidUnicode(code);
  if (text.empty() && cmap_->identity() && !collection_unicode_ && !to_unicode_) {
    // Nothing tells which character an Identity-coded CID stands for: like other viewers,
    // take it for a glyph index of the substitute, as the missing program would have.
    return {cid < face_->GlyphCount() ? cid : 0, false};
  }
  // A code with no character, or with several as a ToUnicode entry "fi" has, cannot select a
  // single glyph by Unicode.
  if (text.size() != 1) return {0, false};
  if (face_->SelectEncoding(FT_ENCODING_UNICODE)) {
    if (unsigned gid = face_->CharIndex(text[0])) {
      // In vertical writing the glyph is replaced by its vertical variant, but only when that
      // variant lies within the face's glyph count.
      if (vertical_glyphs_) {
        unsigned vertical = vertical_glyphs_->Lookup(gid);
        if (vertical < face_->GlyphCount()) gid = vertical;
      }
      return {gid, false};
    }
  }
  // Characters the substitute lacks are tried in the companion face and marked, so that GlyphFace
  // returns that face.
  if (companion_face_ && companion_face_->SelectEncoding(FT_ENCODING_UNICODE)) {
    if (unsigned gid = companion_face_->CharIndex(text[0])) return {gid, true};
  }
  return {0, false};
}

std::u32string CidFont::CidUnicode(uint32_t code) const {
  std::u32string text;
  // ToUnicode is used here only for substitutes and only when it yields text; the collection's map
  // by CID comes last.
  if (!embedded_ && to_unicode_ && to_unicode_->Lookup(code, &text) && !text.empty()) {
    return text;
  }
  if (standard_mac_order_) return StandardOrderUnicode(code);
  if (collection_unicode_ && collection_unicode_->Lookup(Cid(code), &text)) return text;
  return std::u32string();
}

std::u32string CidFont::StandardOrderUnicode(uint32_t code) const {
  const char* name = StandardMacGlyphName(Cid(code));
  return name ? GlyphNameToUnicode(name) : std::u32string();
}

std::u32string CidFont::Unicode(uint32_t code) const {
  std::u32string text;
  // ToUnicode wins even when its entry is empty, so a code mapped to nothing gives no text.
  if (to_unicode_ && to_unicode_->Lookup(code, &text)) return text;
  if (standard_mac_order_) {
    text = StandardOrderUnicode(code);
    if (!text.empty()) return text;
  }
  // Glyph names and the face's character map are consulted only for an embedded program; a
  // substitute's glyph says nothing about the PDF's codes.
  const unsigned gid = embedded_ ? SelectGlyph(code).gid : 0;
  if (gid && face_->HasGlyphNames()) {
    text = GlyphNameToUnicode(face_->GlyphName(gid));
    if (!text.empty()) return text;
  }
  // An embedded program that takes Identity-coded CIDs as its own glyph indices numbers its
  // glyphs its own way, whatever collection the font names.
  const bool own_order = embedded_ && !cid_keyed_ && identity_cid_to_gid_ && cmap_->identity();
  if (collection_unicode_ && !own_order && collection_unicode_->Lookup(Cid(code), &text) &&
      !text.empty() && text != U"\uFFFD") {
    return text;
  }
  if (gid) {
    if (const char32_t c = face_->GlyphCharacter(gid)) return std::u32string(1, c);
  }
  // Nothing tells the character: a CID is no text. CID 0 is the .notdef glyph, which draws
  // nothing and so has no text (code 0 keeps its entry without text).
  if (Cid(code) == 0) return code == 0 ? std::u32string(1, U'\0') : std::u32string();
  return U"\uFFFD";
}

}  // namespace engine::font
