// JBIG2 text region decoding: symbol instances placed strip by strip, optionally refined,
// in either coding. Symbol dictionaries use it for their aggregate symbols.
#ifndef ENGINE_IMAGE_JBIG2_TEXT_H_
#define ENGINE_IMAGE_JBIG2_TEXT_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/jbig2_bitmap.h"
#include "engine/image/jbig2_generic.h"
#include "engine/image/jbig2_symbol_coder.h"

namespace engine::image {

struct TextParams {
  int width = 0;
  int height = 0;
  uint32_t instances = 0;
  int strips = 1;
  int corner = 1;  // top left
  bool transposed = false;
  int op = 0;
  int default_pixel = 0;
  int ds_offset = 0;
  bool refine = false;
  RefineParams refine_params;
};

// Decodes the region of `params` placing `symbols` into `out`; false on bad data.
bool DecodeText(const TextParams& params,
                const std::vector<std::shared_ptr<const Jbig2Bitmap>>& symbols, SymbolCoder* coder,
                Jbig2Bitmap* out);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_TEXT_H_
