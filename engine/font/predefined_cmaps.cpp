// Lookup and decompression of the embedded predefined CMaps.
#include "engine/font/predefined_cmaps.h"

#include <zlib.h>

#include <algorithm>

#include "engine/font/predefined_cmap_data.h"

namespace engine::font {

bool PredefinedCMapProgram(std::string_view name, std::string* program) {
  const PredefinedCMapBlob* end = kPredefinedCMaps + kPredefinedCMapCount;
  // A binary search over the name-sorted table; only an exact name match counts.
  const PredefinedCMapBlob* it = std::lower_bound(
      kPredefinedCMaps, end, name,
      [](const PredefinedCMapBlob& b, std::string_view n) { return std::string_view(b.name) < n; });
  if (it == end || std::string_view(it->name) != name) return false;
  // The buffer is sized to the stored raw size. uncompress reports how many bytes it wrote, and
  // the program is trimmed to that count, or cleared on failure.
  program->assign(it->raw_size, '\0');
  uLongf size = it->raw_size;
  if (uncompress(reinterpret_cast<Bytef*>(program->data()), &size, it->data, it->size) != Z_OK) {
    program->clear();
    return false;
  }
  program->resize(size);
  return true;
}

}  // namespace engine::font
