// What canvases paint through their PaintColor unless they do better: the grey fallback of
// sub-pixel painting, and blocks of coverage row by row.
#include "engine/render/canvas.h"

#include <cstddef>
#include <vector>

namespace engine::render {

void Canvas::PaintColorLcd(int x, int y, int len, const uint8_t* covers, Rgba color,
                           page::BlendMode blend) {
  std::vector<uint8_t> grey(len);
  for (int i = 0; i < len; ++i) {
    grey[i] = static_cast<uint8_t>((covers[3 * i] + covers[3 * i + 1] + covers[3 * i + 2] + 1) / 3);
  }
  PaintColor(x, y, len, grey.data(), color, blend);
}

void Canvas::PaintColorBlock(int x, int y, int width, int height, const uint8_t* covers, Rgba color,
                             page::BlendMode blend) {
  for (int row = 0; row < height; ++row) {
    PaintColor(x, y + row, width, covers + static_cast<size_t>(row) * width, color, blend);
  }
}

}  // namespace engine::render
