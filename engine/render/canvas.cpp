// The grey fallback of sub-pixel painting for canvases without it.
#include "engine/render/canvas.h"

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

}  // namespace engine::render
