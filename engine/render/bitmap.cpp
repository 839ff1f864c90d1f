// Bitmap creation with the engine's stride rule and size limits, and colour fills.
#include "engine/render/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine::render {

namespace {

constexpr uint64_t kLimit32 = uint64_t{1} << 32;

int BitsPerPixel(Format format) {
  switch (format) {
    case Format::kGray:
      return 8;
    case Format::kBgr:
      return 24;
    case Format::kBgrx:
    case Format::kBgra:
      return 32;
  }
  return 32;
}

// The grey of an opaque colour: (30 R + 59 G + 11 B) / 100.
uint8_t Gray(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100);
}

uint8_t Mix(uint32_t old_byte, uint32_t new_byte, uint32_t alpha) {
  return static_cast<uint8_t>((old_byte * (255 - alpha) + new_byte * alpha) / 255);
}

// Writes `count` copies of the `size`-byte pixel at `out`: one byte value by memset, else by
// doubling what is written already, so that the copying runs in wide moves.
void FillPixels(uint8_t* out, size_t count, const uint8_t* pixel, size_t size) {
  if (count == 0) return;
  if (std::all_of(pixel + 1, pixel + size, [&](uint8_t b) { return b == pixel[0]; })) {
    std::memset(out, pixel[0], count * size);
    return;
  }
  std::memcpy(out, pixel, size);
  const size_t total = count * size;
  for (size_t done = size; done < total;) {
    const size_t n = std::min(done, total - done);
    std::memcpy(out + done, out, n);
    done += n;
  }
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, int format, void* buffer,
                                       int stride) {
  if (static_cast<unsigned>(format) - 1 > 3) return nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  const Format pixel_format = static_cast<Format>(format);
  const uint64_t bits = static_cast<uint64_t>(BitsPerPixel(pixel_format));
  uint64_t row_stride;
  if (stride == 0) {
    const uint64_t row_bits = static_cast<uint64_t>(width) * bits + 31;
    if (row_bits >= kLimit32) return nullptr;
    row_stride = row_bits / 32 * 4;
  } else {
    // A negative stride cannot be reported back through the int interface, and one below a
    // row of pixels would make rows overlap and the last row run past the memory.
    if (stride < 0) return nullptr;
    if (static_cast<uint64_t>(stride) < static_cast<uint64_t>(width) * (bits / 8)) {
      return nullptr;
    }
    row_stride = static_cast<uint64_t>(stride);
  }
  const uint64_t size = row_stride * static_cast<uint64_t>(height);
  if (size >= kLimit32) return nullptr;

  std::unique_ptr<uint8_t, FreeMemory> owned;
  uint8_t* pixels = static_cast<uint8_t*>(buffer);
  if (!pixels) {
    owned.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1)));
    if (!owned) return nullptr;
    pixels = owned.get();
  }
  return std::unique_ptr<Bitmap>(new (std::nothrow) Bitmap(
      width, height, pixel_format, static_cast<uint32_t>(row_stride), pixels, std::move(owned)));
}

Bitmap::Bitmap(int width, int height, Format format, uint32_t stride, uint8_t* buffer,
               std::unique_ptr<uint8_t, FreeMemory> owned)
    : width_(width),
      height_(height),
      format_(format),
      stride_(stride),
      buffer_(buffer),
      owned_(std::move(owned)) {}

Bitmap::~Bitmap() = default;

int Bitmap::bytes_per_pixel() const { return BitsPerPixel(format_) / 8; }

void Bitmap::FillRect(int left, int top, int width, int height, uint32_t color) {
  if (format_ != Format::kBgra) color |= 0xFF000000u;
  // 64-bit edges: a rectangle far off the bitmap stays off it instead of wrapping round.
  int64_t x0 = left;
  int64_t y0 = top;
  int64_t x1 = x0 + width;
  int64_t y1 = y0 + height;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, width_);
  y1 = std::min<int64_t>(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  CompositeRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                static_cast<int>(y1), color, false);
}

void Bitmap::CompositeRect(int left, int top, int right, int bottom, uint32_t color,
                           bool red_first) {
  const uint32_t alpha = color >> 24;
  if (alpha == 0 || left >= right || top >= bottom) return;
  const uint32_t r = (color >> 16) & 0xFF;
  const uint32_t g = (color >> 8) & 0xFF;
  const uint32_t b = color & 0xFF;
  // The colour bytes in memory order.
  const uint32_t c0 = red_first ? r : b;
  const uint32_t c1 = g;
  const uint32_t c2 = red_first ? b : r;
  const int bpp = bytes_per_pixel();
  const size_t count = static_cast<size_t>(right - left);
  // Format 4 over a pixel of alpha a: new alpha N = a + A − a × A / 255 and colour weight
  // W = A × 255 / N, tabulated for the 256 values of a.
  struct {
    uint8_t alpha[256];
    uint8_t weight[256];
  } blend;
  if (format_ == Format::kBgra && alpha != 255) {
    for (uint32_t a = 1; a < 256; ++a) {
      const uint32_t new_alpha = a + alpha - a * alpha / 255;
      blend.alpha[a] = static_cast<uint8_t>(new_alpha);
      blend.weight[a] = static_cast<uint8_t>(alpha * 255 / new_alpha);
    }
  }

  if (alpha == 255) {
    const uint8_t pixel[4] = {format_ == Format::kGray ? Gray(r, g, b) : static_cast<uint8_t>(c0),
                              static_cast<uint8_t>(c1), static_cast<uint8_t>(c2), 255};
    // Rows that follow one another without a gap are filled as one run.
    if (left == 0 && right == width_ && stride_ == count * bpp) {
      FillPixels(row(top), count * static_cast<size_t>(bottom - top), pixel, bpp);
      return;
    }
    for (int y = top; y < bottom; ++y) {
      FillPixels(row(y) + static_cast<size_t>(left) * bpp, count, pixel, bpp);
    }
    return;
  }
  for (int y = top; y < bottom; ++y) {
    uint8_t* p = row(y) + static_cast<size_t>(left) * bpp;
    switch (format_) {
      case Format::kGray: {
        const uint8_t gray = Gray(r, g, b);
        for (size_t i = 0; i < count; ++i, ++p) *p = Mix(*p, gray, alpha);
        break;
      }
      case Format::kBgr:
      case Format::kBgrx:
        for (size_t i = 0; i < count; ++i, p += bpp) {
          p[0] = Mix(p[0], c0, alpha);
          p[1] = Mix(p[1], c1, alpha);
          p[2] = Mix(p[2], c2, alpha);
          if (format_ == Format::kBgrx && !red_first) p[3] = 255;
        }
        break;
      case Format::kBgra:
        for (size_t i = 0; i < count; ++i, p += 4) {
          const uint32_t dest_alpha = p[3];
          if (dest_alpha == 0) {
            p[0] = static_cast<uint8_t>(c0);
            p[1] = static_cast<uint8_t>(c1);
            p[2] = static_cast<uint8_t>(c2);
            p[3] = static_cast<uint8_t>(alpha);
            continue;
          }
          const uint32_t weight = blend.weight[dest_alpha];
          p[0] = Mix(p[0], c0, weight);
          p[1] = Mix(p[1], c1, weight);
          p[2] = Mix(p[2], c2, weight);
          p[3] = blend.alpha[dest_alpha];
        }
        break;
    }
  }
}

}  // namespace engine::render
