// The blend modes of the PDF standard on 8-bit colour components, and the small integer
// helpers that compositing shares.
#ifndef ENGINE_RENDER_BLEND_H_
#define ENGINE_RENDER_BLEND_H_

#include <cstdint>

#include "engine/page/graphics_state.h"

namespace engine::render {

// x / 255 rounded, for 0 <= x <= 255 * 255.
inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The grey of an RGB colour: (30R + 59G + 11B) / 100.
inline uint8_t GrayOf(int r, int g, int b) {
  return static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100);
}

// Replaces `src` (RGB) by the blended colour B(backdrop, src) mixed by the backdrop's
// opacity: (1 - ab) × src + ab × B(backdrop, src). Normal leaves `src` as it is.
void BlendColor(page::BlendMode mode, const uint8_t backdrop[3], int backdrop_alpha,
                uint8_t src[3]);

}  // namespace engine::render

#endif  // ENGINE_RENDER_BLEND_H_
