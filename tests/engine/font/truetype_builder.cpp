// Minimal TrueType writer.
#include "tests/engine/font/truetype_builder.h"

#include <tuple>
#include <utility>

namespace engine::font {
namespace {

// Writes a format 4 subtable in which each map entry is its own one-code segment (start and end
// both the code), followed by the closing 0xFFFF segment. The glyph comes from the delta alone,
// because every range offset is zero. Example: code 0x41 to glyph 2 stores (2 - 0x41) & 0xFFFF =
// 0xFFC1, and 0x41 + 0xFFC1 wraps to 2.
std::string Format4(const std::map<uint32_t, uint16_t>& map) {
  std::vector<std::pair<uint32_t, uint16_t>> segments(map.begin(), map.end());
  segments.emplace_back(0xFFFF, 0);
  uint16_t count = static_cast<uint16_t>(segments.size());
  std::string out;
  PutU16(&out, 4);
  // Length is the 14-byte header, plus the 2-byte pad, plus four arrays of count 16-bit entries.
  PutU16(&out, 16 + 8 * count);
  PutU16(&out, 0);
  PutU16(&out, 2 * count);
  PutU16(&out, 2);  // search fields: FreeType does not rely on them
  PutU16(&out, 0);
  PutU16(&out, 0);
  for (const auto& s : segments) PutU16(&out, s.first);
  PutU16(&out, 0);
  for (const auto& s : segments) PutU16(&out, s.first);
  for (const auto& s : segments)
    PutU16(&out, s.first == 0xFFFF ? 1 : (s.second - s.first) & 0xFFFF);
  for (size_t i = 0; i < segments.size(); ++i) PutU16(&out, 0);
  return out;
}

// Format 0 is a 6-byte header followed by one glyph byte for each of the 256 codes, 262 bytes in
// all. A code missing from the map gets glyph 0.
std::string Format0(const std::map<uint32_t, uint16_t>& map) {
  std::string out;
  PutU16(&out, 0);
  PutU16(&out, 262);
  PutU16(&out, 0);
  for (uint32_t code = 0; code < 256; ++code) {
    auto it = map.find(code);
    out.push_back(static_cast<char>(it == map.end() ? 0 : it->second));
  }
  return out;
}

}  // namespace

// Writes the low 16 bits of v, high byte first; any higher bits are dropped.
void PutU16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
  out->push_back(static_cast<char>(v & 0xFF));
}

void PutU32(std::string* out, uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

// Tables are keyed by tag in a std::map, so the directory comes out in ascending byte order of
// tags. For example, "GSUB" sorts before "cmap".
std::string TrueTypeBuilder::Build() const {
  std::map<std::string, std::string> tables;
  std::string& head = tables["head"];
  PutU32(&head, 0x00010000);
  PutU32(&head, 0x00010000);
  PutU32(&head, 0);
  // The head table's fixed magic number, written after a zero checksum adjustment; the next two
  // fields are flags and 1000 units per em.
  PutU32(&head, 0x5F0F3CF5);
  PutU16(&head, 0);
  PutU16(&head, 1000);
  // Created and modified dates as two zero 64-bit values, then a bounding box from 0,0 to
  // 1000,1000.
  for (int i = 0; i < 4; ++i) PutU32(&head, 0);
  PutU16(&head, 0);
  PutU16(&head, 0);
  PutU16(&head, 1000);
  PutU16(&head, 1000);
  PutU16(&head, 0);
  PutU16(&head, 8);
  PutU16(&head, 2);
  PutU16(&head, 1);  // long loca offsets
  PutU16(&head, 0);

  std::string& hhea = tables["hhea"];
  PutU32(&hhea, 0x00010000);
  PutU16(&hhea, 800);
  // Descender -200 written as its 16-bit two's complement, 0xFF38.
  PutU16(&hhea, 0x10000 - 200);
  PutU16(&hhea, 0);
  // Advance width maximum: it exceeds every advance, the largest of which is 100 * (glyph_count_ -
  // 1).
  PutU16(&hhea, 100 * glyph_count_);
  for (int i = 0; i < 3; ++i) PutU16(&hhea, 0);
  PutU16(&hhea, 1);
  for (int i = 0; i < 7; ++i) PutU16(&hhea, 0);
  PutU16(&hhea, glyph_count_);

  std::string& maxp = tables["maxp"];
  PutU32(&maxp, 0x00010000);
  PutU16(&maxp, glyph_count_);
  PutU16(&maxp, 4);
  PutU16(&maxp, 1);
  PutU16(&maxp, 0);
  PutU16(&maxp, 0);
  PutU16(&maxp, 2);
  // Room for the bytecode when there is any: twilight points, storage, function and
  // instruction definitions, stack elements, instruction size, component limits.
  const bool hinted = !glyph_instructions_.empty() || !extra_tables_.empty();
  for (int v : {0, 0, hinted ? 8 : 0, 0, hinted ? 64 : 0,
                static_cast<int>(glyph_instructions_.size()), 0, 0}) {
    PutU16(&maxp, v);
  }

  std::string& hmtx = tables["hmtx"];
  std::string& glyf = tables["glyf"];
  std::string& loca = tables["loca"];
  // Each glyph gets one advance-and-side-bearing pair (numberOfHMetrics is glyph_count_) and one
  // loca entry holding its start in glyf.
  for (int g = 0; g < glyph_count_; ++g) {
    int w = 50, h = 50;
    auto box = boxes_.find(g);
    if (box != boxes_.end()) std::tie(w, h) = box->second;
    PutU16(&hmtx, 100 * g);
    PutU16(&hmtx, 0);
    PutU32(&loca, glyf.size());
    PutU16(&glyf, 1);
    PutU16(&glyf, 0);
    PutU16(&glyf, 0);
    PutU16(&glyf, w);
    PutU16(&glyf, h);
    // One contour ending at point 3, so four points.
    PutU16(&glyf, 3);
    PutU16(&glyf, glyph_instructions_.size());
    glyf += glyph_instructions_;
    // Flag 1 marks each point on-curve, with both coordinates read as 16-bit deltas.
    for (int i = 0; i < 4; ++i) glyf.push_back(1);
    // The deltas trace (0,0), (w,0), (w,h), (0,h).
    for (int dx : {0, w, 0, -w}) PutU16(&glyf, dx & 0xFFFF);
    for (int dy : {0, 0, h, 0}) PutU16(&glyf, dy & 0xFFFF);
  }
  // A closing loca entry gives the last glyph's end; with zero glyphs it is the only entry.
  PutU32(&loca, glyf.size());

  std::string& cmap = tables["cmap"];
  PutU16(&cmap, 0);
  PutU16(&cmap, cmaps_.size());
  std::string subtables;
  for (const CmapSubtable& c : cmaps_) {
    PutU16(&cmap, c.platform_id);
    PutU16(&cmap, c.encoding_id);
    // Each offset counts from the start of cmap: the 4-byte header, 8 bytes for every encoding
    // record, then the subtables written before this one.
    PutU32(&cmap, 4 + 8 * cmaps_.size() + subtables.size());
    subtables += c.platform_id == 1 ? Format0(c.map) : Format4(c.map);
  }
  cmap += subtables;

  std::string& name = tables["name"];
  PutU16(&name, 0);
  PutU16(&name, 0);
  PutU16(&name, 6);

  std::string& post = tables["post"];
  // Version 3.0 carries no glyph names; the seven zero words complete the 32-byte header.
  PutU32(&post, 0x00030000);
  for (int i = 0; i < 7; ++i) PutU32(&post, 0);

  // Runs after generation, so a raw table with a generated tag replaces the generated one.
  for (const auto& [tag, data] : extra_tables_) tables[tag] = data;

  std::string out;
  PutU32(&out, 0x00010000);
  PutU16(&out, tables.size());
  PutU16(&out, 0);
  PutU16(&out, 0);
  PutU16(&out, 0);
  // The directory takes 12 bytes plus 16 for each table; data starts right after it.
  size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, data] : tables) {
    out += tag;
    PutU32(&out, 0);
    PutU32(&out, offset + body.size());
    PutU32(&out, data.size());
    body += data;
    while (body.size() % 4) body.push_back('\0');
  }
  return out + body;
}

}  // namespace engine::font
