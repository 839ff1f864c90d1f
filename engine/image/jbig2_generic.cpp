// JBIG2 generic region decoding (arithmetic and MMR) and generic refinement region decoding.
#include "engine/image/jbig2_generic.h"

#include <algorithm>
#include <cstring>

#include "engine/image/ccitt_decoder.h"

namespace engine::image {
namespace {

struct TemplatePixel {
  int x;
  int y;
};

// The four context templates as runs of pixels on the rows above and on the current row,
// in raster order (the context's most significant bit first), with the nominal positions
// of their adaptive pixels.
struct TemplateShape {
  struct Run {
    int y;
    int first_x;
    int last_x;
  };
  Run runs[3];
  int run_count;
  int nominal_at[8];
  int at_count;
};

constexpr TemplateShape kTemplateShapes[4] = {
    {{{-2, -2, 2}, {-1, -3, 3}, {0, -4, -1}}, 3, {3, -1, -3, -1, 2, -2, -2, -2}, 4},
    {{{-2, -1, 2}, {-1, -2, 3}, {0, -3, -1}}, 3, {3, -1}, 1},
    {{{-2, -1, 1}, {-1, -2, 2}, {0, -2, -1}}, 3, {2, -1}, 1},
    {{{-1, -3, 2}, {0, -4, -1}, {0, 0, -1}}, 2, {2, -1}, 1},
};

// The context pixels of `params`: its template with the adaptive pixels moved to their
// offsets.
std::vector<TemplatePixel> ContextPixels(const GenericParams& params) {
  const TemplateShape& shape = kTemplateShapes[params.template_number & 3];
  std::vector<TemplatePixel> pixels;
  for (int r = 0; r < shape.run_count; ++r) {
    const TemplateShape::Run& run = shape.runs[r];
    for (int x = run.first_x; x <= run.last_x; ++x) {
      TemplatePixel pixel{x, run.y};
      for (int i = 0; i < shape.at_count; ++i) {
        if (x == shape.nominal_at[2 * i] && run.y == shape.nominal_at[2 * i + 1]) {
          pixel = {params.at[2 * i], params.at[2 * i + 1]};
        }
      }
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

// The context of the typical-prediction bit (SLTP) per template.
constexpr uint32_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

}  // namespace

Jbig2Bitmap DecodeGenericArithmetic(const GenericParams& params, MqDecoder* decoder,
                                    std::vector<MqContext>* contexts) {
  Jbig2Bitmap bitmap(params.width, params.height);
  const std::vector<TemplatePixel> pixels = ContextPixels(params);
  const size_t count = pixels.size();
  contexts->resize(size_t{1} << count);
  bool typical = false;
  for (int y = 0; y < params.height; ++y) {
    if (params.typical_prediction) {
      typical ^=
          decoder->DecodeBit(&(*contexts)[kTypicalContexts[params.template_number & 3]]) != 0;
      if (typical) {
        if (y > 0) {
          std::memcpy(&bitmap.pixels[static_cast<size_t>(y) * params.width],
                      &bitmap.pixels[static_cast<size_t>(y - 1) * params.width], params.width);
        }
        continue;
      }
    }
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * params.width];
    for (int x = 0; x < params.width; ++x) {
      if (params.skip && params.skip->Get(x, y)) continue;
      uint32_t context = 0;
      for (size_t i = 0; i < count; ++i) {
        context =
            (context << 1) | static_cast<uint32_t>(bitmap.Get(x + pixels[i].x, y + pixels[i].y));
      }
      row[x] = static_cast<uint8_t>(decoder->DecodeBit(&(*contexts)[context]));
    }
  }
  return bitmap;
}

Jbig2Bitmap DecodeGenericMmr(int width, int height, const uint8_t* data, size_t size,
                             size_t* consumed) {
  Jbig2Bitmap bitmap(width, height);
  CcittParams params;
  params.k = -1;
  params.columns = width;
  CcittDecoder decoder(data, size, params);
  std::vector<int> changes;
  for (int y = 0; y < height; ++y) {
    if (!decoder.DecodeRow(&changes)) break;
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * width];
    for (size_t i = 0; i < changes.size(); i += 2) {
      int start = std::min(changes[i], width);
      int end = i + 1 < changes.size() ? std::min(changes[i + 1], width) : width;
      if (end > start) std::memset(row + start, 1, end - start);
    }
  }
  if (consumed) {
    decoder.SkipEndOfBlock();
    *consumed = decoder.bytes_consumed();
  }
  return bitmap;
}

// Context pixels: the new bitmap's then the reference's, each in raster order, so the
// typical-prediction context is the reference's centre pixel alone.
Jbig2Bitmap DecodeRefinement(int width, int height, const RefineParams& params,
                             const Jbig2Bitmap& reference, int dx, int dy, bool typical_prediction,
                             MqDecoder* decoder, std::vector<MqContext>* contexts) {
  struct Pixel {
    int8_t x;
    int8_t y;
  };
  std::vector<Pixel> from_reference;
  std::vector<Pixel> from_bitmap;
  if (params.template_number == 0) {
    from_reference = {{params.at[2], params.at[3]},
                      {0, -1},
                      {1, -1},
                      {-1, 0},
                      {0, 0},
                      {1, 0},
                      {-1, 1},
                      {0, 1},
                      {1, 1}};
    from_bitmap = {{params.at[0], params.at[1]}, {0, -1}, {1, -1}, {-1, 0}};
  } else {
    from_reference = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    from_bitmap = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
  }
  contexts->resize(size_t{1} << (from_reference.size() + from_bitmap.size()));
  const uint32_t typical_context = params.template_number == 0 ? 0x0010 : 0x0008;
  Jbig2Bitmap bitmap(width, height);
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    if (typical_prediction) typical ^= decoder->DecodeBit(&(*contexts)[typical_context]) != 0;
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      const int rx = x - dx;
      const int ry = y - dy;
      if (typical) {
        // Where the reference's 3x3 neighbourhood is uniform, the pixel is predicted.
        const int value = reference.Get(rx, ry);
        bool uniform = true;
        for (int j = -1; j <= 1 && uniform; ++j) {
          for (int i = -1; i <= 1; ++i) {
            if (reference.Get(rx + i, ry + j) != value) {
              uniform = false;
              break;
            }
          }
        }
        if (uniform) {
          row[x] = static_cast<uint8_t>(value);
          continue;
        }
      }
      uint32_t context = 0;
      for (const Pixel& p : from_bitmap) {
        context = (context << 1) | static_cast<uint32_t>(bitmap.Get(x + p.x, y + p.y));
      }
      for (const Pixel& p : from_reference) {
        context = (context << 1) | static_cast<uint32_t>(reference.Get(rx + p.x, ry + p.y));
      }
      row[x] = static_cast<uint8_t>(decoder->DecodeBit(&(*contexts)[context]));
    }
  }
  return bitmap;
}

}  // namespace engine::image
