// Writes minimal TrueType programs for tests: glyph i (.notdef included) is a 50-unit square
// (or a box of the size given) with advance 100 * i, the cmap subtables are given as
// (platform, encoding, code -> glyph) lists, and further tables can be added raw. Hinting
// bytecode (font program, control value program, each glyph's instructions) can be added.
#ifndef TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_
#define TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::font {

// Big-endian writers for font tables.
void PutU16(std::string* out, uint32_t v);
void PutU32(std::string* out, uint32_t v);

struct CmapSubtable {
  int platform_id;
  int encoding_id;
  std::map<uint32_t, uint16_t> map;
};

class TrueTypeBuilder {
 public:
  explicit TrueTypeBuilder(int glyph_count) : glyph_count_(glyph_count) {}
  TrueTypeBuilder& Cmap(CmapSubtable subtable) {
    cmaps_.push_back(std::move(subtable));
    return *this;
  }
  // Glyph `gid` becomes a `width` x `height` box at the origin.
  TrueTypeBuilder& GlyphBox(int gid, int width, int height) {
    boxes_[gid] = {width, height};
    return *this;
  }
  // Adds a table (e.g. "fpgm", "prep" or "GSUB") or replaces a generated one.
  TrueTypeBuilder& Table(const std::string& tag, std::string data) {
    extra_tables_[tag] = std::move(data);
    return *this;
  }
  // Bytecode every glyph carries as its instructions.
  TrueTypeBuilder& GlyphInstructions(std::string bytecode) {
    glyph_instructions_ = std::move(bytecode);
    return *this;
  }
  std::string Build() const;

 private:
  int glyph_count_;
  std::vector<CmapSubtable> cmaps_;
  std::map<int, std::pair<int, int>> boxes_;
  std::map<std::string, std::string> extra_tables_;
  std::string glyph_instructions_;
};

}  // namespace engine::font

#endif  // TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_
