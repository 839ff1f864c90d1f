// Minimal TrueType writer.
#include "tests/engine/font/truetype_builder.h"

#include <tuple>
#include <utility>

namespace engine::font {
namespace {

void U16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
  out->push_back(static_cast<char>(v & 0xFF));
}

void U32(std::string* out, uint32_t v) {
  U16(out, v >> 16);
  U16(out, v & 0xFFFF);
}

std::string Format4(const std::map<uint32_t, uint16_t>& map) {
  std::vector<std::pair<uint32_t, uint16_t>> segments(map.begin(), map.end());
  segments.emplace_back(0xFFFF, 0);
  uint16_t count = static_cast<uint16_t>(segments.size());
  std::string out;
  U16(&out, 4);
  U16(&out, 16 + 8 * count);
  U16(&out, 0);
  U16(&out, 2 * count);
  U16(&out, 2);  // search fields: FreeType does not rely on them
  U16(&out, 0);
  U16(&out, 0);
  for (const auto& s : segments) U16(&out, s.first);
  U16(&out, 0);
  for (const auto& s : segments) U16(&out, s.first);
  for (const auto& s : segments) U16(&out, s.first == 0xFFFF ? 1 : (s.second - s.first) & 0xFFFF);
  for (size_t i = 0; i < segments.size(); ++i) U16(&out, 0);
  return out;
}

std::string Format0(const std::map<uint32_t, uint16_t>& map) {
  std::string out;
  U16(&out, 0);
  U16(&out, 262);
  U16(&out, 0);
  for (uint32_t code = 0; code < 256; ++code) {
    auto it = map.find(code);
    out.push_back(static_cast<char>(it == map.end() ? 0 : it->second));
  }
  return out;
}

}  // namespace

std::string TrueTypeBuilder::Build() const {
  std::map<std::string, std::string> tables;
  std::string& head = tables["head"];
  U32(&head, 0x00010000);
  U32(&head, 0x00010000);
  U32(&head, 0);
  U32(&head, 0x5F0F3CF5);
  U16(&head, 0);
  U16(&head, 1000);
  for (int i = 0; i < 4; ++i) U32(&head, 0);
  U16(&head, 0);
  U16(&head, 0);
  U16(&head, 1000);
  U16(&head, 1000);
  U16(&head, 0);
  U16(&head, 8);
  U16(&head, 2);
  U16(&head, 1);  // long loca offsets
  U16(&head, 0);

  std::string& hhea = tables["hhea"];
  U32(&hhea, 0x00010000);
  U16(&hhea, 800);
  U16(&hhea, 0x10000 - 200);
  U16(&hhea, 0);
  U16(&hhea, 100 * glyph_count_);
  for (int i = 0; i < 3; ++i) U16(&hhea, 0);
  U16(&hhea, 1);
  for (int i = 0; i < 7; ++i) U16(&hhea, 0);
  U16(&hhea, glyph_count_);

  std::string& maxp = tables["maxp"];
  U32(&maxp, 0x00010000);
  U16(&maxp, glyph_count_);
  U16(&maxp, 4);
  U16(&maxp, 1);
  U16(&maxp, 0);
  U16(&maxp, 0);
  U16(&maxp, 2);
  // Room for the bytecode when there is any: twilight points, storage, function and
  // instruction definitions, stack elements, instruction size, component limits.
  const bool hinted = !glyph_instructions_.empty() || !extra_tables_.empty();
  for (int v : {0, 0, hinted ? 8 : 0, 0, hinted ? 64 : 0,
                static_cast<int>(glyph_instructions_.size()), 0, 0}) {
    U16(&maxp, v);
  }

  std::string& hmtx = tables["hmtx"];
  std::string& glyf = tables["glyf"];
  std::string& loca = tables["loca"];
  for (int g = 0; g < glyph_count_; ++g) {
    int w = 50, h = 50;
    auto box = boxes_.find(g);
    if (box != boxes_.end()) std::tie(w, h) = box->second;
    U16(&hmtx, 100 * g);
    U16(&hmtx, 0);
    U32(&loca, glyf.size());
    U16(&glyf, 1);
    U16(&glyf, 0);
    U16(&glyf, 0);
    U16(&glyf, w);
    U16(&glyf, h);
    U16(&glyf, 3);
    U16(&glyf, glyph_instructions_.size());
    glyf += glyph_instructions_;
    for (int i = 0; i < 4; ++i) glyf.push_back(1);
    for (int dx : {0, w, 0, -w}) U16(&glyf, dx & 0xFFFF);
    for (int dy : {0, 0, h, 0}) U16(&glyf, dy & 0xFFFF);
  }
  U32(&loca, glyf.size());

  std::string& cmap = tables["cmap"];
  U16(&cmap, 0);
  U16(&cmap, cmaps_.size());
  std::string subtables;
  for (const CmapSubtable& c : cmaps_) {
    U16(&cmap, c.platform_id);
    U16(&cmap, c.encoding_id);
    U32(&cmap, 4 + 8 * cmaps_.size() + subtables.size());
    subtables += c.platform_id == 1 ? Format0(c.map) : Format4(c.map);
  }
  cmap += subtables;

  std::string& name = tables["name"];
  U16(&name, 0);
  U16(&name, 0);
  U16(&name, 6);

  std::string& post = tables["post"];
  U32(&post, 0x00030000);
  for (int i = 0; i < 7; ++i) U32(&post, 0);

  for (const auto& [tag, data] : extra_tables_) tables[tag] = data;

  std::string out;
  U32(&out, 0x00010000);
  U16(&out, tables.size());
  U16(&out, 0);
  U16(&out, 0);
  U16(&out, 0);
  size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, data] : tables) {
    out += tag;
    U32(&out, 0);
    U32(&out, offset + body.size());
    U32(&out, data.size());
    body += data;
    while (body.size() % 4) body.push_back('\0');
  }
  return out + body;
}

}  // namespace engine::font
