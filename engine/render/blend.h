// The blend modes of the PDF standard on 8-bit colour components, and the small integer
// helpers that compositing shares.
#ifndef ENGINE_RENDER_BLEND_H_
#define ENGINE_RENDER_BLEND_H_

#include <cstdint>

#include "engine/page/graphics_state.h"

namespace engine::render {

// x / 255 rounded, for 0 <= x <= 255 * 255.
inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Three 8-bit channels, each in the low byte of a 16-bit lane of a word.
inline uint64_t PackChannels(uint8_t c0, uint8_t c1, uint8_t c2) {
  return c0 | static_cast<uint64_t>(c1) << 16 | static_cast<uint64_t>(c2) << 32;
}

// Div255(back × (255 − alpha) + src × alpha) in each lane of packed channels at once: a
// colour at opacity `alpha` (0 to 255) over an opaque pixel, three channels for the price
// of one. No lane exceeds 2^16, so none carries into the next.
inline uint64_t MixChannels(uint64_t back, uint64_t src, int alpha) {
  constexpr uint64_t kLowBytes = 0x000000FF00FF00FF;
  constexpr uint64_t kHalves = 0x0000008000800080;
  const uint64_t x =
      back * static_cast<uint64_t>(255 - alpha) + src * static_cast<uint64_t>(alpha) + kHalves;
  return ((x + ((x >> 8) & kLowBytes)) >> 8) & kLowBytes;
}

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
