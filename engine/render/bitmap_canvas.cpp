// Compositing of coverage spans into the four bitmap formats.
#include "engine/render/bitmap_canvas.h"

#include <cstring>

#include "engine/render/blend.h"

namespace engine::render {

BitmapCanvas::BitmapCanvas(Bitmap& bitmap, bool rgb_order, bool grayscale, bool lcd)
    : bitmap_(bitmap),
      red_(rgb_order ? 0 : 2),
      blue_(rgb_order ? 2 : 0),
      grayscale_(grayscale),
      lcd_(lcd && !grayscale &&
           (bitmap.format() == Format::kBgr || bitmap.format() == Format::kBgrx)) {}

geom::IntRect BitmapCanvas::bounds() const { return {0, 0, bitmap_.width(), bitmap_.height()}; }

namespace {

// Composites colour `px` at opacity `alpha` (1 to 255) onto one pixel of a colour format:
// with an alpha byte (BGRA) or without (BGR; BGRx when `padded`, whose fourth byte is set
// opaque). Always inlined: the compositing loops live on it.
template <bool with_alpha, bool padded>
[[gnu::always_inline]] inline void StorePixel(uint8_t* dst, const uint8_t* px, int alpha, int red,
                                              int blue) {
  if (with_alpha) {
    const int backdrop_alpha = dst[3];
    if (backdrop_alpha == 0 || alpha == 255) {
      dst[red] = px[0];
      dst[1] = px[1];
      dst[blue] = px[2];
      dst[3] = static_cast<uint8_t>(alpha);
      return;
    }
    // Over an opaque backdrop the result stays opaque and the colour weight is alpha.
    if (backdrop_alpha != 255) {
      const int out_alpha = alpha + backdrop_alpha - Div255(alpha * backdrop_alpha);
      const int weight = alpha * 255 / out_alpha;
      dst[red] = static_cast<uint8_t>(Div255(px[0] * weight + dst[red] * (255 - weight)));
      dst[1] = static_cast<uint8_t>(Div255(px[1] * weight + dst[1] * (255 - weight)));
      dst[blue] = static_cast<uint8_t>(Div255(px[2] * weight + dst[blue] * (255 - weight)));
      dst[3] = static_cast<uint8_t>(out_alpha);
      return;
    }
  }
  const uint64_t mixed = MixChannels(PackChannels(dst[red], dst[1], dst[blue]),
                                     PackChannels(px[0], px[1], px[2]), alpha);
  dst[red] = static_cast<uint8_t>(mixed);
  dst[1] = static_cast<uint8_t>(mixed >> 16);
  dst[blue] = static_cast<uint8_t>(mixed >> 32);
  if (with_alpha || padded) dst[3] = 255;
}

// Normal compositing into a colour format of `bpp` bytes: the loop the renderer spends
// most of its time in, without the choices of other modes. Glyph and edge spans are mostly
// covers of 0 (skipped before the source is read) and 255 (the source's own alpha); spans
// without covers (layers, images) take a loop with no coverage test at all.
template <int bpp, bool with_alpha, typename Source>
void CompositeNormal(uint8_t* dst, int len, const uint8_t* covers, int red, int blue,
                     Source source) {
  if (!covers) {
    for (int i = 0; i < len; ++i, dst += bpp) {
      uint8_t px[3];
      int alpha;
      source(i, px, &alpha);
      if (alpha != 0) StorePixel<with_alpha, bpp == 4>(dst, px, alpha, red, blue);
    }
    return;
  }
  for (int i = 0; i < len; ++i, dst += bpp) {
    const int cover = covers[i];
    if (cover == 0) continue;
    uint8_t px[3];
    int alpha;
    source(i, px, &alpha);
    if (cover != 255) alpha = Div255(alpha * cover);
    if (alpha != 0) StorePixel<with_alpha, bpp == 4>(dst, px, alpha, red, blue);
  }
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint16_t __attribute__((vector_size(32)));

// Four four-byte pixels, each byte moved towards the same byte of `color` (one pixel's bytes
// repeated) by its pixel's coverage / 255, rounded as Div255 does, in 16-bit lanes: what
// StorePixel computes over an opaque backdrop, four pixels at once.
inline void MixFour(uint8_t* pixels, const Words16& color, const uint8_t* covers) {
  Bytes16 bytes;
  std::memcpy(&bytes, pixels, 16);
  // Each coverage spread over its pixel's four bytes.
  uint8_t spread[16];
  for (int k = 0; k < 4; ++k) {
    const uint32_t four = covers[k] * 0x01010101u;
    std::memcpy(spread + 4 * k, &four, 4);
  }
  Bytes16 alpha_bytes;
  std::memcpy(&alpha_bytes, spread, 16);
  const Words16 alpha = __builtin_convertvector(alpha_bytes, Words16);
  Words16 mixed = __builtin_convertvector(bytes, Words16) * (255 - alpha) + color * alpha + 128;
  mixed = (mixed + (mixed >> 8)) >> 8;
  bytes = __builtin_convertvector(mixed, Bytes16);
  std::memcpy(pixels, &bytes, 16);
}

// An opaque colour in a bitmap's byte order: its channels and its four pixel bytes.
struct OpaqueColor {
  OpaqueColor(Rgba color, int red, int blue) : px{color.r, color.g, color.b} {
    bytes[red] = px[0];
    bytes[1] = px[1];
    bytes[blue] = px[2];
    bytes[3] = 255;
  }

  uint8_t px[3];
  uint8_t bytes[4];
};

// The four bytes of a pixel repeated over four pixels in 16-bit lanes, for MixFour.
inline Words16 FourPixels(const uint8_t* bytes) {
  Bytes16 repeated;
  for (int k = 0; k < 4; ++k) std::memcpy(reinterpret_cast<uint8_t*>(&repeated) + 4 * k, bytes, 4);
  return __builtin_convertvector(repeated, Words16);
}

// A row of coverage in an opaque colour, the coverage being the opacity: the edges of opaque
// fills and the rows of glyph masks. Four-byte pixels go four at a time, skipped when their
// coverage is all zero, replaced when it is all full, mixed in 16-bit lanes where their
// backdrop is opaque; the rest goes pixel by pixel.
// `four` is FourPixels of the colour's bytes when `width` is 4 or more. Always inlined: rows
// of glyphs and edges are short.
template <int bpp, bool with_alpha>
[[gnu::always_inline]] inline void CompositeOpaqueRow(uint8_t* dst, int width,
                                                      const uint8_t* covers,
                                                      const OpaqueColor& color, const Words16& four,
                                                      int red, int blue) {
  int i = 0;
  if (bpp == 4) {
    for (; i + 4 <= width; i += 4) {
      uint32_t group;
      std::memcpy(&group, covers + i, 4);
      if (group == 0) continue;
      uint8_t* pixels = dst + 4 * i;
      if (group == 0xFFFFFFFF) {
        for (int k = 0; k < 4; ++k) std::memcpy(pixels + 4 * k, color.bytes, 4);
        continue;
      }
      if (with_alpha && (pixels[3] & pixels[7] & pixels[11] & pixels[15]) != 255) break;
      MixFour(pixels, four, covers + i);
      if (!with_alpha) {
        for (int k = 0; k < 4; ++k) {
          if (covers[i + k] != 0) pixels[4 * k + 3] = 255;
        }
      }
    }
  }
  for (; i < width; ++i) {
    if (covers[i] != 0)
      StorePixel<with_alpha, bpp == 4>(dst + i * bpp, color.px, covers[i], red, blue);
  }
}

// CompositeOpaqueRow for each row of a block, the rows of coverage one after another.
template <int bpp, bool with_alpha>
void CompositeOpaqueBlock(uint8_t* dst, size_t stride, int width, int height, const uint8_t* covers,
                          Rgba color, int red, int blue) {
  // Held here, where writes to the pixels cannot alias it.
  const OpaqueColor opaque(color, red, blue);
  const Words16 four = width >= 4 ? FourPixels(opaque.bytes) : Words16{};
  for (int row = 0; row < height; ++row, dst += stride, covers += width) {
    CompositeOpaqueRow<bpp, with_alpha>(dst, width, covers, opaque, four, red, blue);
  }
}

// Rows of coverage (one after another in `covers`) in an opaque colour from (x, y) on, in
// any colour format of `bitmap`.
void PaintOpaqueRows(Bitmap& bitmap, int x, int y, int width, int height, const uint8_t* covers,
                     Rgba color, int red, int blue) {
  const size_t stride = bitmap.stride();
  const Format format = bitmap.format();
  if (format == Format::kBgra) {
    CompositeOpaqueBlock<4, true>(bitmap.row(y) + static_cast<size_t>(x) * 4, stride, width, height,
                                  covers, color, red, blue);
  } else if (format == Format::kBgrx) {
    CompositeOpaqueBlock<4, false>(bitmap.row(y) + static_cast<size_t>(x) * 4, stride, width,
                                   height, covers, color, red, blue);
  } else {
    CompositeOpaqueBlock<3, false>(bitmap.row(y) + static_cast<size_t>(x) * 3, stride, width,
                                   height, covers, color, red, blue);
  }
}

}  // namespace

// `source(i, px, &alpha)` writes pixel i's RGB into px and its opacity (before coverage)
// into alpha.
template <typename Source>
void BitmapCanvas::Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                             Source source) {
  const Format format = bitmap_.format();
  const bool normal = blend == page::BlendMode::kNormal;
  if (normal && !grayscale_ && format != Format::kGray) {
    uint8_t* dst = bitmap_.row(y) + static_cast<size_t>(x) * bitmap_.bytes_per_pixel();
    if (format == Format::kBgra) {
      CompositeNormal<4, true>(dst, len, covers, red_, blue_, source);
    } else if (format == Format::kBgrx) {
      CompositeNormal<4, false>(dst, len, covers, red_, blue_, source);
    } else {
      CompositeNormal<3, false>(dst, len, covers, red_, blue_, source);
    }
    return;
  }
  const int bpp = bitmap_.bytes_per_pixel();
  uint8_t* dst = bitmap_.row(y) + static_cast<size_t>(x) * bpp;
  for (int i = 0; i < len; ++i, dst += bpp) {
    uint8_t px[3];
    int alpha;
    source(i, px, &alpha);
    if (covers) alpha = Div255(alpha * covers[i]);
    if (alpha == 0) continue;
    if (grayscale_ || format == Format::kGray) px[0] = px[1] = px[2] = GrayOf(px[0], px[1], px[2]);
    if (format == Format::kGray) {
      if (!normal) {
        const uint8_t back[3] = {dst[0], dst[0], dst[0]};
        BlendColor(blend, back, 255, px);
        px[0] = GrayOf(px[0], px[1], px[2]);
      }
      dst[0] = static_cast<uint8_t>(Div255(dst[0] * (255 - alpha) + px[0] * alpha));
      continue;
    }
    if (!normal) {
      const uint8_t back[3] = {dst[red_], dst[1], dst[blue_]};
      BlendColor(blend, back, format == Format::kBgra ? dst[3] : 255, px);
      if (grayscale_) px[0] = px[1] = px[2] = GrayOf(px[0], px[1], px[2]);
    }
    if (format == Format::kBgra) {
      StorePixel<true, true>(dst, px, alpha, red_, blue_);
    } else if (format == Format::kBgrx) {
      StorePixel<false, true>(dst, px, alpha, red_, blue_);
    } else {
      StorePixel<false, false>(dst, px, alpha, red_, blue_);
    }
  }
}

// An opaque colour at full coverage replaces the pixels it covers: the inside of every
// opaque fill, written without compositing.
void BitmapCanvas::FillOpaque(int x, int y, int len, Rgba color) {
  const Format format = bitmap_.format();
  uint8_t px[3] = {color.r, color.g, color.b};
  if (grayscale_ || format == Format::kGray) px[0] = px[1] = px[2] = GrayOf(px[0], px[1], px[2]);
  const int bpp = bitmap_.bytes_per_pixel();
  uint8_t* dst = bitmap_.row(y) + static_cast<size_t>(x) * bpp;
  if (format == Format::kGray) {
    std::memset(dst, px[0], len);
    return;
  }
  uint8_t pixel[4];
  pixel[red_] = px[0];
  pixel[1] = px[1];
  pixel[blue_] = px[2];
  pixel[3] = 255;
  if (bpp == 4) {
    uint32_t value;
    std::memcpy(&value, pixel, 4);
    for (int i = 0; i < len; ++i) std::memcpy(dst + 4 * i, &value, 4);
    return;
  }
  for (int i = 0; i < len; ++i, dst += 3) std::memcpy(dst, pixel, 3);
}

void BitmapCanvas::PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                              page::BlendMode blend) {
  if (color.a == 0) return;
  if (!covers && color.a == 255 && blend == page::BlendMode::kNormal) {
    FillOpaque(x, y, len, color);
    return;
  }
  if (MixesOpaque(color, blend)) {
    PaintOpaqueRows(bitmap_, x, y, len, 1, covers, color, red_, blue_);
    return;
  }
  Composite(x, y, len, covers, blend, ConstantColorSource{color});
}

bool BitmapCanvas::MixesOpaque(Rgba color, page::BlendMode blend) const {
  return color.a == 255 && blend == page::BlendMode::kNormal && !grayscale_ &&
         bitmap_.format() != Format::kGray;
}

void BitmapCanvas::PaintColorBlock(int x, int y, int width, int height, const uint8_t* covers,
                                   Rgba color, page::BlendMode blend) {
  if (!MixesOpaque(color, blend)) {
    Canvas::PaintColorBlock(x, y, width, height, covers, color, blend);
    return;
  }
  PaintOpaqueRows(bitmap_, x, y, width, height, covers, color, red_, blue_);
}

void BitmapCanvas::PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                               page::BlendMode blend) {
  Composite(x, y, len, covers, blend, RgbaPixelSource{rgba});
}

void BitmapCanvas::ReadBackdrop(int x, int y, int len, uint8_t* out) const {
  const Format format = bitmap_.format();
  const int bpp = bitmap_.bytes_per_pixel();
  const uint8_t* src = bitmap_.row(y) + static_cast<size_t>(x) * bpp;
  for (int i = 0; i < len; ++i, src += bpp, out += 4) {
    if (format == Format::kGray) {
      out[0] = out[1] = out[2] = src[0];
      out[3] = 255;
      continue;
    }
    out[0] = src[red_];
    out[1] = src[1];
    out[2] = src[blue_];
    out[3] = format == Format::kBgra ? src[3] : 255;
  }
}

// The screen's sub-pixels are red, green, blue from left to right whatever the byte order
// in memory (0x10 swaps the bytes, not the panel), so red always takes the left coverage.
void BitmapCanvas::PaintColorLcd(int x, int y, int len, const uint8_t* covers, Rgba color,
                                 page::BlendMode blend) {
  if (!lcd_) {
    Canvas::PaintColorLcd(x, y, len, covers, color, blend);
    return;
  }
  if (color.a == 0) return;
  const int bpp = bitmap_.bytes_per_pixel();
  const bool bgrx = bitmap_.format() == Format::kBgrx;
  uint8_t* dst = bitmap_.row(y) + static_cast<size_t>(x) * bpp;
  for (int i = 0; i < len; ++i, dst += bpp, covers += 3) {
    const int alpha_r = Div255(color.a * covers[0]);
    const int alpha_g = Div255(color.a * covers[1]);
    const int alpha_b = Div255(color.a * covers[2]);
    if ((alpha_r | alpha_g | alpha_b) == 0) continue;
    uint8_t px[3] = {color.r, color.g, color.b};
    if (blend != page::BlendMode::kNormal) {
      const uint8_t back[3] = {dst[red_], dst[1], dst[blue_]};
      BlendColor(blend, back, 255, px);
    }
    dst[red_] = static_cast<uint8_t>(Div255(dst[red_] * (255 - alpha_r) + px[0] * alpha_r));
    dst[1] = static_cast<uint8_t>(Div255(dst[1] * (255 - alpha_g) + px[1] * alpha_g));
    dst[blue_] = static_cast<uint8_t>(Div255(dst[blue_] * (255 - alpha_b) + px[2] * alpha_b));
    if (bgrx) dst[3] = 255;
  }
}

}  // namespace engine::render
