// Compositing into premultiplied RGBA layers.
#include "engine/render/layer.h"

#include "engine/render/blend.h"

namespace engine::render {

Layer::Layer(const geom::IntRect& box)
    : box_(box), pixels_(static_cast<size_t>(box.Width()) * box.Height() * 4, 0) {}

template <typename Source>
void Layer::Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                      Source source) {
  uint8_t* dst = Row(y) + static_cast<size_t>(x - box_.left) * 4;
  const bool normal = blend == page::BlendMode::kNormal;
  for (int i = 0; i < len; ++i, dst += 4) {
    uint8_t px[3];
    int alpha;
    source(i, px, &alpha);
    if (covers) alpha = Div255(alpha * covers[i]);
    if (alpha == 0) continue;
    const int backdrop_alpha = dst[3];
    if (!normal && backdrop_alpha > 0) {
      uint8_t back[3];
      for (int c = 0; c < 3; ++c) back[c] = static_cast<uint8_t>(dst[c] * 255 / backdrop_alpha);
      BlendColor(blend, back, backdrop_alpha, px);
    }
    const int keep = 255 - alpha;
    for (int c = 0; c < 3; ++c)
      dst[c] = static_cast<uint8_t>(Div255(px[c] * alpha + dst[c] * keep));
    dst[3] = static_cast<uint8_t>(alpha + Div255(backdrop_alpha * keep));
  }
}

void Layer::PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                       page::BlendMode blend) {
  if (color.a == 0) return;
  Composite(x, y, len, covers, blend, ConstantColorSource{color});
}

void Layer::PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                        page::BlendMode blend) {
  Composite(x, y, len, covers, blend, RgbaPixelSource{rgba});
}

void Layer::Fill(Rgba color) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = color.r;
    pixels_[i + 1] = color.g;
    pixels_[i + 2] = color.b;
    pixels_[i + 3] = 255;
  }
}

void Layer::ReadStraight(int x, int y, int len, uint8_t* out) const {
  const uint8_t* src = Row(y) + static_cast<size_t>(x - box_.left) * 4;
  for (int i = 0; i < len; ++i, src += 4, out += 4) {
    const int a = src[3];
    if (a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      const int v = (src[c] * 255 + a / 2) / a;
      out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    out[3] = static_cast<uint8_t>(a);
  }
}

}  // namespace engine::render
