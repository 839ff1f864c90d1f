// Parsing of index glyph names.
#include "engine/font/glyph_index_name.h"

namespace engine::font {

bool GlyphIndexFromName(std::string_view name, unsigned* index) {
  // "glyph" is tested before the bare 'g', so "glyph12" yields 12 instead of failing on "lyph12".
  if (name.substr(0, 5) == "glyph") {
    name.remove_prefix(5);
  } else if (!name.empty() && name[0] == 'g') {
    name.remove_prefix(1);
  } else {
    return false;
  }
  // At most six digits keep value below 1000000, so it cannot overflow; "g037" gives 37.
  if (name.empty() || name.size() > 6) return false;
  unsigned value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *index = value;
  return true;
}

}  // namespace engine::font
