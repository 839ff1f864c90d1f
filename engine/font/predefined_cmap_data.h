// The predefined CMaps embedded at build time (generated predefined_cmap_data.cpp): each
// CMap program zlib-compressed, the table sorted by name.
#ifndef ENGINE_FONT_PREDEFINED_CMAP_DATA_H_
#define ENGINE_FONT_PREDEFINED_CMAP_DATA_H_

#include <cstddef>

namespace engine::font {

struct PredefinedCMapBlob {
  const char* name;
  const unsigned char* data;
  size_t size;
  size_t raw_size;
};

extern const PredefinedCMapBlob kPredefinedCMaps[];
extern const size_t kPredefinedCMapCount;

}  // namespace engine::font

#endif  // ENGINE_FONT_PREDEFINED_CMAP_DATA_H_
