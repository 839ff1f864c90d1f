// Writes minimal TrueType programs for tests: glyph i (.notdef included) is a square with
// advance 100 * i, and
// the cmap subtables are given as (platform, encoding, code -> glyph) lists.
#ifndef TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_
#define TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::font {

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
  std::string Build() const;

 private:
  int glyph_count_;
  std::vector<CmapSubtable> cmaps_;
};

}  // namespace engine::font

#endif  // TESTS_ENGINE_FONT_TRUETYPE_BUILDER_H_
