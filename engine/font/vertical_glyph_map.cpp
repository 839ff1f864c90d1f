// GSUB parsing for vertical glyph variants: ScriptList, FeatureList and LookupList, lookup
// type 1 (single substitution, formats 1 and 2) directly or through type 7 (extension), and
// coverage formats 1 and 2. Every offset is checked against the table.
#include "engine/font/vertical_glyph_map.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/geom/path.h"

namespace engine::font {
namespace {

// Big-endian reads that fail beyond the end of the table.
class TableReader {
 public:
  explicit TableReader(std::string_view data) : data_(data) {}

  bool U16(size_t offset, uint16_t* value) const {
    if (offset > data_.size() || data_.size() - offset < 2) return false;
    *value = static_cast<uint16_t>((Byte(offset) << 8) | Byte(offset + 1));
    return true;
  }
  bool U32(size_t offset, uint32_t* value) const {
    uint16_t high, low;
    if (!U16(offset, &high) || !U16(offset + 2, &low)) return false;
    *value = (static_cast<uint32_t>(high) << 16) | low;
    return true;
  }
  bool Tag(size_t offset, std::string_view* tag) const {
    if (offset > data_.size() || data_.size() - offset < 4) return false;
    *tag = data_.substr(offset, 4);
    return true;
  }

 private:
  uint32_t Byte(size_t offset) const { return static_cast<uint8_t>(data_[offset]); }

  std::string_view data_;
};

class GsubParser {
 public:
  GsubParser(std::string_view data, std::unordered_map<uint16_t, uint16_t>* map)
      : reader_(data), map_(map) {}

  void Parse() {
    uint16_t major, script_list, feature_list, lookup_list;
    if (!reader_.U16(0, &major) || major != 1 || !reader_.U16(4, &script_list) ||
        !reader_.U16(6, &feature_list) || !reader_.U16(8, &lookup_list)) {
      return;
    }
    std::set<uint16_t> features = ReachableFeatures(script_list);
    std::set<uint16_t> lookups = FeatureLookups(feature_list, features, "vert");
    if (lookups.empty()) lookups = FeatureLookups(feature_list, features, "vrt2");
    uint16_t lookup_count;
    if (!reader_.U16(lookup_list, &lookup_count)) return;
    // A set iterates in lookup list order, the order in which lookups apply.
    for (uint16_t index : lookups) {
      uint16_t offset;
      if (index >= lookup_count || !reader_.U16(lookup_list + 2 + 2 * size_t{index}, &offset)) {
        continue;
      }
      ReadLookup(size_t{lookup_list} + offset);
    }
  }

 private:
  // The feature indices of every language system of every script.
  std::set<uint16_t> ReachableFeatures(size_t script_list) {
    std::set<uint16_t> features;
    uint16_t script_count;
    if (!reader_.U16(script_list, &script_count)) return features;
    for (size_t i = 0; i < script_count && Spend(); ++i) {
      uint16_t script_offset;
      if (!reader_.U16(script_list + 2 + 6 * i + 4, &script_offset)) break;
      size_t script = script_list + script_offset;
      uint16_t default_lang_sys, lang_sys_count;
      if (!reader_.U16(script, &default_lang_sys) || !reader_.U16(script + 2, &lang_sys_count)) {
        continue;
      }
      if (default_lang_sys != 0) AddLangSysFeatures(script + default_lang_sys, &features);
      for (size_t j = 0; j < lang_sys_count && Spend(); ++j) {
        uint16_t lang_sys_offset;
        if (!reader_.U16(script + 4 + 6 * j + 4, &lang_sys_offset)) break;
        AddLangSysFeatures(script + lang_sys_offset, &features);
      }
    }
    return features;
  }

  void AddLangSysFeatures(size_t lang_sys, std::set<uint16_t>* features) {
    uint16_t required, count;
    if (!reader_.U16(lang_sys + 2, &required) || !reader_.U16(lang_sys + 4, &count)) return;
    if (required != 0xFFFF) features->insert(required);
    for (size_t i = 0; i < count && Spend(); ++i) {
      uint16_t index;
      if (!reader_.U16(lang_sys + 6 + 2 * i, &index)) break;
      features->insert(index);
    }
  }

  // The lookup indices of the reachable features tagged `tag`.
  std::set<uint16_t> FeatureLookups(size_t feature_list, const std::set<uint16_t>& features,
                                    std::string_view tag) {
    std::set<uint16_t> lookups;
    uint16_t feature_count;
    if (!reader_.U16(feature_list, &feature_count)) return lookups;
    for (uint16_t index : features) {
      if (index >= feature_count) break;
      size_t record = feature_list + 2 + 6 * size_t{index};
      std::string_view record_tag;
      uint16_t offset, count;
      if (!reader_.Tag(record, &record_tag) || record_tag != tag ||
          !reader_.U16(record + 4, &offset) || !reader_.U16(feature_list + offset + 2, &count)) {
        continue;
      }
      for (size_t i = 0; i < count && Spend(); ++i) {
        uint16_t lookup;
        if (!reader_.U16(feature_list + offset + 4 + 2 * i, &lookup)) break;
        lookups.insert(lookup);
      }
    }
    return lookups;
  }

  void ReadLookup(size_t lookup) {
    uint16_t type, count;
    if (!reader_.U16(lookup, &type) || !reader_.U16(lookup + 4, &count)) return;
    for (size_t i = 0; i < count && Spend(); ++i) {
      uint16_t offset;
      if (!reader_.U16(lookup + 6 + 2 * i, &offset)) break;
      size_t subtable = lookup + offset;
      if (type == 1) {
        ReadSingle(subtable);
      } else if (type == 7) {
        // An extension holds a subtable of another type; one that holds an extension again
        // is invalid and skipped, so extensions never chain.
        uint16_t format, extension_type;
        uint32_t extension_offset;
        if (reader_.U16(subtable, &format) && format == 1 &&
            reader_.U16(subtable + 2, &extension_type) && extension_type == 1 &&
            reader_.U32(subtable + 4, &extension_offset)) {
          ReadSingle(subtable + extension_offset);
        }
      }
    }
  }

  void ReadSingle(size_t subtable) {
    if (!visited_.insert(subtable).second) return;
    uint16_t format, coverage;
    if (!reader_.U16(subtable, &format) || !reader_.U16(subtable + 2, &coverage)) return;
    if (format == 1) {
      uint16_t delta;
      if (!reader_.U16(subtable + 4, &delta)) return;
      ForEachCovered(subtable + coverage, [this, delta](uint16_t gid, size_t) {
        Add(gid, static_cast<uint16_t>(gid + delta));
      });
    } else if (format == 2) {
      uint16_t count;
      if (!reader_.U16(subtable + 4, &count)) return;
      ForEachCovered(subtable + coverage, [this, subtable, count](uint16_t gid, size_t index) {
        uint16_t substitute;
        if (index < count && reader_.U16(subtable + 6 + 2 * index, &substitute)) {
          Add(gid, substitute);
        }
      });
    }
  }

  // Calls `visit(gid, coverage_index)` for each glyph of a coverage table, within the budget.
  template <typename Visit>
  void ForEachCovered(size_t coverage, Visit visit) {
    uint16_t format, count;
    if (!reader_.U16(coverage, &format) || !reader_.U16(coverage + 2, &count)) return;
    if (format == 1) {
      for (size_t i = 0; i < count && Spend(); ++i) {
        uint16_t gid;
        if (!reader_.U16(coverage + 4 + 2 * i, &gid)) return;
        visit(gid, i);
      }
    } else if (format == 2) {
      for (size_t i = 0; i < count; ++i) {
        size_t record = coverage + 4 + 6 * i;
        uint16_t start, end, start_index;
        if (!reader_.U16(record, &start) || !reader_.U16(record + 2, &end) ||
            !reader_.U16(record + 4, &start_index)) {
          return;
        }
        for (uint32_t gid = start; gid <= end; ++gid) {
          if (!Spend()) return;
          visit(static_cast<uint16_t>(gid), size_t{start_index} + (gid - start));
        }
      }
    }
  }

  // Every step over the table's records spends from one budget: records may all point at
  // the same large table, which would otherwise be walked once per reference.
  bool Spend() {
    if (budget_ == 0) return false;
    --budget_;
    return true;
  }

  // The first lookup that substitutes a glyph wins.
  void Add(uint16_t gid, uint16_t substitute) {
    if (gid != substitute) map_->emplace(gid, substitute);
  }

  TableReader reader_;
  std::unordered_map<uint16_t, uint16_t>* map_;
  std::set<size_t> visited_;
  size_t budget_ = VerticalGlyphMap::kMaxCoverageEntries;
};

// Substitutions checked when judging whether a face's table gives vertical forms at all.
constexpr size_t kSamplePairs = 64;

// Ink box sizes match within a quarter, or within 40 units for small marks.
bool SimilarSize(float a, float b) {
  return std::fabs(a - b) <= std::max(0.25f * std::max(a, b), 40.0f);
}

// A vertical form is its glyph moved, or turned a quarter: its ink box has the glyph's size
// one way round or the other.
bool LooksLikeVerticalForm(const FontFace& face, unsigned gid, unsigned form) {
  geom::Path glyph, vertical;
  if (!face.Outline(gid, &glyph) || !face.Outline(form, &vertical) || glyph.IsEmpty() ||
      vertical.IsEmpty()) {
    return false;
  }
  geom::Rect a = glyph.Bounds();
  geom::Rect b = vertical.Bounds();
  return (SimilarSize(a.Width(), b.Width()) && SimilarSize(a.Height(), b.Height())) ||
         (SimilarSize(a.Width(), b.Height()) && SimilarSize(a.Height(), b.Width()));
}

}  // namespace

VerticalGlyphMap VerticalGlyphMap::FromGsub(std::string_view gsub) {
  VerticalGlyphMap map;
  GsubParser(gsub, &map.map_).Parse();
  return map;
}

VerticalGlyphMap VerticalGlyphMap::FromFace(const FontFace& face) {
  FT_Face f = face.face();
  FT_ULong length = 0;
  if (!FT_IS_SFNT(f) || FT_Load_Sfnt_Table(f, TTAG_GSUB, 0, nullptr, &length) != 0 || length == 0 ||
      length > kMaxTableSize) {
    return VerticalGlyphMap();
  }
  std::string table(length, '\0');
  if (FT_Load_Sfnt_Table(f, TTAG_GSUB, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) != 0) {
    return VerticalGlyphMap();
  }
  table.resize(length);
  VerticalGlyphMap map = FromGsub(table);
  if (!map.LooksVertical(face)) map.map_.clear();
  return map;
}

bool VerticalGlyphMap::LooksVertical(const FontFace& face) const {
  std::vector<uint16_t> glyphs;
  glyphs.reserve(map_.size());
  for (const auto& entry : map_) glyphs.push_back(entry.first);
  std::sort(glyphs.begin(), glyphs.end());
  size_t step = std::max<size_t>(1, glyphs.size() / kSamplePairs);
  size_t checked = 0;
  size_t plausible = 0;
  for (size_t i = 0; i < glyphs.size(); i += step) {
    ++checked;
    if (LooksLikeVerticalForm(face, glyphs[i], map_.at(glyphs[i]))) ++plausible;
  }
  return 4 * plausible >= 3 * checked;
}

unsigned VerticalGlyphMap::Lookup(unsigned gid) const {
  if (gid > 0xFFFF) return gid;
  auto it = map_.find(static_cast<uint16_t>(gid));
  return it == map_.end() ? gid : it->second;
}

}  // namespace engine::font
