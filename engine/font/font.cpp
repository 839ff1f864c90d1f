// Font loading through the document's font cache, and the default vertical metrics.
#include "engine/font/font.h"

#include "engine/doc/document.h"
#include "engine/font/font_cache.h"

namespace engine::font {

void Font::VerticalMetrics(uint32_t code, float* w1y, float* vx, float* vy) const {
  *w1y = -1000;
  *vx = Width(code) / 2;
  *vy = 880;
}

std::shared_ptr<const Font> LoadFont(doc::Document& document, const QPDFObjectHandle& dict) {
  return document.cache<FontCache>().Load(dict);
}

}  // namespace engine::font
