// The bilevel bitmap every JBIG2 decoding procedure produces, and the bounds on what JBIG2
// data may make the decoder allocate or draw.
#ifndef ENGINE_IMAGE_JBIG2_BITMAP_H_
#define ENGINE_IMAGE_JBIG2_BITMAP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::image {

constexpr int64_t kJbig2MaxPagePixels = int64_t{1} << 27;
constexpr int kJbig2MaxDimension = 1 << 17;
constexpr size_t kJbig2MaxSymbolPixels = size_t{1} << 27;
constexpr uint32_t kJbig2MaxSymbols = 1u << 20;
// Bounds the regions of one image together (their pixels), and so the intermediate regions
// kept and the work of decoding them.
constexpr int64_t kJbig2MaxRegionPixels = int64_t{1} << 28;
// Bounds the work of a text or halftone region: the pixels it may place.
constexpr int64_t kJbig2MaxPlacedPixels = int64_t{1} << 28;

// A bilevel bitmap, one byte per pixel (1 = black).
struct Jbig2Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Jbig2Bitmap() = default;
  Jbig2Bitmap(int w, int h, uint8_t value = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, value) {}
  int Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * width + x];
  }
  uint8_t* Row(int y) { return &pixels[static_cast<size_t>(y) * width]; }
  // Combines `other` into this bitmap at (x, y) with a JBIG2 combination operator
  // (0 or, 1 and, 2 xor, 3 xnor, 4 replace).
  void Compose(const Jbig2Bitmap& other, int x, int y, int op);
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_BITMAP_H_
