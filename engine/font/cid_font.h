// A composite (Type0) font over its CIDFont (CIDFontType0 or CIDFontType2): codes split by the
// encoding CMap's codespace ranges and mapped to CIDs, widths from W/DW and vertical metrics
// from W2/DW2, CIDs to glyphs through CIDToGIDMap (TrueType), the CFF's CID-keyed charset, or
// unicode for a substitute.
#ifndef ENGINE_FONT_CID_FONT_H_
#define ENGINE_FONT_CID_FONT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/font/cmap.h"
#include "engine/font/font_base.h"
#include "engine/font/range_map.h"
#include "engine/font/vertical_glyph_map.h"

namespace engine::font {

class FontCache;

class CidFont : public FontBase {
 public:
  // Entries read from W and W2 at most.
  static constexpr size_t kMaxMetricEntries = 1 << 18;
  // CIDs a CIDToGIDMap stream may map.
  static constexpr size_t kMaxCidToGid = 1 << 16;

  CidFont(const QPDFObjectHandle& dict, FontCache& cache);

  uint32_t NextCode(std::string_view bytes, size_t* offset, int* length) const override;
  float Width(uint32_t code) const override;
  bool IsVertical() const override { return cmap_->vertical(); }
  void VerticalMetrics(uint32_t code, float* w1y, float* vx, float* vy) const override;
  std::u32string Unicode(uint32_t code) const override;
  unsigned GlyphIndex(uint32_t code) const override;
  float GlyphStretch(uint32_t code) const override;
  const FontFace* GlyphFace(uint32_t code) const override;

  // The CID of a code.
  uint32_t Cid(uint32_t code) const;
  const CMap& cmap() const { return *cmap_; }
  // The CIDSystemInfo ordering of the CIDFont ("Japan1", "Identity", ...).
  const std::string& ordering() const { return ordering_; }

 private:
  struct Same {
    float operator()(float v, uint64_t) const { return v; }
  };
  struct VerticalMetric {
    float w1y, vx, vy;
  };
  struct SameVertical {
    VerticalMetric operator()(VerticalMetric v, uint64_t) const { return v; }
  };

  void ReadEncoding(const QPDFObjectHandle& dict, FontCache& cache);
  void ReadWidths(const QPDFObjectHandle& cid_font);
  void LoadFace(const QPDFObjectHandle& dict, const QPDFObjectHandle& cid_font,
                const FontDescriptor& descriptor, FontCache& cache);
  struct Glyph {
    unsigned gid;
    bool companion;  // from companion_face_
  };
  Glyph SelectGlyph(uint32_t code) const;
  const Glyph& CachedGlyph(uint32_t code) const;
  // The unicode of a CID through the collection's map (or ToUnicode for a substitute).
  std::u32string CidUnicode(uint32_t code) const;
  // For a font whose CIDs are glyph indices of a Windows core font that is not embedded: the
  // character of the glyph's standard Macintosh name; empty beyond those names.
  std::u32string StandardOrderUnicode(uint32_t code) const;

  std::shared_ptr<const CMap> cmap_;
  std::shared_ptr<const ToUnicodeMap> collection_unicode_;
  std::string ordering_;
  bool cid_keyed_ = false;
  bool identity_cid_to_gid_ = true;
  // CIDs are glyph indices of a Windows core TrueType font that the PDF does not embed.
  bool standard_mac_order_ = false;
  std::vector<uint16_t> cid_to_gid_;
  float default_width_ = 1000;
  RangeMap<float, Same> widths_;
  float default_vy_ = 880;
  float default_w1y_ = -1000;
  RangeMap<VerticalMetric, SameVertical> vertical_;
  // For vertical writing with a substitute: the face's vertical glyph variants.
  std::shared_ptr<const VerticalGlyphMap> vertical_glyphs_;
  // For a CJK substitute: the standard substitute that draws the characters it lacks.
  std::shared_ptr<FontFace> companion_face_;
  mutable std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_CID_FONT_H_
