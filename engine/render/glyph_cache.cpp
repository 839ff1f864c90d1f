// Glyph mask rendering and caching.
#include "engine/render/glyph_cache.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/render/rasterizer.h"

namespace engine::render {
namespace {

// The cache is emptied when its masks pass this many bytes.
constexpr size_t kMaxBytes = 64 << 20;

// Linear parts within 1/64 of a unit per 1000 glyph units of one another share a mask.
int32_t Quantize(float v) {
  const float q = std::round(v * 64000.0f);
  return static_cast<int32_t>(std::clamp(q, -2e9f, 2e9f));
}

}  // namespace

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<const void*>()(key.font);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(key.code);
  for (int32_t v : key.m) mix(static_cast<size_t>(v));
  mix(static_cast<size_t>(key.subpixel) * 2 + key.antialias);
  return h;
}

const GlyphMask* GlyphCache::Get(const std::shared_ptr<const font::Font>& font, uint32_t code,
                                 const geom::Matrix& glyph_to_device, int subpixel,
                                 bool antialias) {
  const Key key{font.get(),
                code,
                {Quantize(glyph_to_device.a), Quantize(glyph_to_device.b),
                 Quantize(glyph_to_device.c), Quantize(glyph_to_device.d)},
                static_cast<int8_t>(subpixel),
                antialias};
  auto it = masks_.find(key);
  if (it != masks_.end()) return it->second.get();

  const geom::Path* outline = font->GlyphOutline(code);
  std::unique_ptr<GlyphMask> mask;
  if (outline && !outline->IsEmpty()) {
    const geom::Matrix m(glyph_to_device.a, glyph_to_device.b, glyph_to_device.c, glyph_to_device.d,
                         static_cast<float>(subpixel) / kSubpixels, 0);
    const geom::Rect bounds = outline->Bounds(m);
    const geom::IntRect box{static_cast<int>(std::floor(bounds.left)) - 1,
                            static_cast<int>(std::floor(bounds.bottom)) - 1,
                            static_cast<int>(std::ceil(bounds.right)) + 1,
                            static_cast<int>(std::ceil(bounds.top)) + 1};
    if (!box.IsEmpty() && box.Width() <= 2 * kMaxCachedSize && box.Height() <= 2 * kMaxCachedSize) {
      Rasterizer rasterizer(box, antialias);
      if (rasterizer.AddFill(*outline, m)) {
        mask = std::make_unique<GlyphMask>();
        mask->left = box.left;
        mask->top = box.top;
        mask->width = box.Width();
        mask->height = box.Height();
        mask->coverage.assign(static_cast<size_t>(box.Width()) * box.Height(), 0);
        rasterizer.Sweep([&](int y, int x, int len, const uint8_t* covers) {
          const int from = std::max(x, box.left), to = std::min(x + len, box.right);
          if (y < box.top || y >= box.bottom || from >= to) return;
          uint8_t* dst =
              &mask->coverage[static_cast<size_t>(y - box.top) * box.Width() + (from - box.left)];
          if (covers) {
            std::copy(covers + (from - x), covers + (to - x), dst);
          } else {
            std::fill(dst, dst + (to - from), 255);
          }
        });
      }
    }
  }
  if (bytes_ > kMaxBytes) {
    masks_.clear();
    fonts_.clear();
    bytes_ = 0;
  }
  if (mask) bytes_ += mask->coverage.size() + sizeof(GlyphMask);
  fonts_.insert(font);
  GlyphMask* result = mask.get();
  masks_.emplace(key, std::move(mask));
  return result;
}

}  // namespace engine::render
