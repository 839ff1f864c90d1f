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

// A context template: runs of pixels on rows relative to the current one, in raster order
// (the context's most significant bit first), with the nominal positions of its adaptive
// pixels.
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

// The generic region templates.
constexpr TemplateShape kTemplateShapes[4] = {
    {{{-2, -2, 2}, {-1, -3, 3}, {0, -4, -1}}, 3, {3, -1, -3, -1, 2, -2, -2, -2}, 4},
    {{{-2, -1, 2}, {-1, -2, 3}, {0, -3, -1}}, 3, {3, -1}, 1},
    {{{-2, -1, 1}, {-1, -2, 2}, {0, -2, -1}}, 3, {2, -1}, 1},
    {{{-1, -3, 2}, {0, -4, -1}, {0, 0, -1}}, 2, {2, -1}, 1},
};

// The refinement templates: the pixels of the bitmap being decoded, then those of the
// reference around the pixel's position in it.
constexpr TemplateShape kRefineShapes[2][2] = {
    {{{{-1, -1, 1}, {0, -1, -1}}, 2, {-1, -1}, 1},
     {{{-1, -1, 1}, {0, -1, 1}, {1, -1, 1}}, 3, {-1, -1}, 1}},
    {{{{-1, -1, 1}, {0, -1, -1}}, 2, {}, 0}, {{{-1, 0, 0}, {0, -1, 1}, {1, 0, 1}}, 3, {}, 0}},
};

// The pixels of `shape` with its adaptive pixels moved to the offsets `at`.
std::vector<TemplatePixel> ShapePixels(const TemplateShape& shape, const int* at) {
  std::vector<TemplatePixel> pixels;
  for (int r = 0; r < shape.run_count; ++r) {
    const TemplateShape::Run& run = shape.runs[r];
    for (int x = run.first_x; x <= run.last_x; ++x) {
      TemplatePixel pixel{x, run.y};
      for (int i = 0; i < shape.at_count; ++i) {
        if (x == shape.nominal_at[2 * i] && run.y == shape.nominal_at[2 * i + 1]) {
          pixel = {at[2 * i], at[2 * i + 1]};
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
  const int width = params.width;
  const int height = params.height;
  const TemplateShape& shape = kTemplateShapes[params.template_number & 3];
  // Each run of the template slides along its row as a window of bits; the context is the
  // windows side by side, the first run's the most significant.
  int shifts[3] = {0, 0, 0};
  int bits = 0;
  for (int r = shape.run_count - 1; r >= 0; --r) {
    shifts[r] = bits;
    bits += shape.runs[r].last_x - shape.runs[r].first_x + 1;
  }
  // Adaptive pixels away from their nominal place replace the nominal pixel's bit.
  struct MovedPixel {
    int bit;
    int x;
    int y;
  };
  std::vector<MovedPixel> moved;
  for (int i = 0; i < shape.at_count; ++i) {
    const int x = params.at[2 * i];
    const int y = params.at[2 * i + 1];
    if (x == shape.nominal_at[2 * i] && y == shape.nominal_at[2 * i + 1]) continue;
    for (int r = 0; r < shape.run_count; ++r) {
      const TemplateShape::Run& run = shape.runs[r];
      if (run.y == shape.nominal_at[2 * i + 1]) {
        moved.push_back({shifts[r] + run.last_x - shape.nominal_at[2 * i], x, y});
      }
    }
  }
  contexts->resize(size_t{1} << bits);

  // The last three rows, with blank margins wide enough for every run, so that the windows
  // read without bounds checks; the rows above the bitmap are blank.
  constexpr int kMargin = 4;
  const size_t stride = static_cast<size_t>(width) + 2 * kMargin;
  std::vector<uint8_t> recent(3 * stride);
  auto recent_row = [&](int y) { return recent.data() + ((y + 3) % 3) * stride + kMargin; };
  Jbig2Bitmap bitmap(width, height);
  // Locals the pixel loop reads, since its byte stores could alias the originals.
  MqContext* const context_table = contexts->data();
  const Jbig2Bitmap* const skip = params.skip;
  const MovedPixel* const moved_begin = moved.data();
  const MovedPixel* const moved_end = moved.data() + moved.size();
  int last_x[3] = {0, 0, 0};
  for (int r = 0; r < shape.run_count; ++r) last_x[r] = shape.runs[r].last_x;
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = recent_row(y);
    uint8_t* out = bitmap.Row(y);
    if (params.typical_prediction) {
      typical ^=
          decoder->DecodeBit(&context_table[kTypicalContexts[params.template_number & 3]]) != 0;
      if (typical) {
        std::memcpy(row, recent_row(y - 1), width);
        std::memcpy(out, row, width);
        continue;
      }
    }
    std::memset(row, 0, width);
    // Three windows always, those past the template's runs empty, so that the loop below
    // keeps them in registers.
    const uint8_t* run_rows[3] = {row, row, row};
    uint32_t windows[3] = {0, 0, 0};
    uint32_t masks[3] = {0, 0, 0};
    for (int r = 0; r < shape.run_count; ++r) {
      const TemplateShape::Run& run = shape.runs[r];
      run_rows[r] = recent_row(y + run.y);
      masks[r] = (1u << (run.last_x - run.first_x + 1)) - 1;
      // All of the window but its last pixel, which the loop shifts in.
      for (int x = run.first_x; x < run.last_x; ++x) {
        windows[r] = (windows[r] << 1) | run_rows[r][x];
      }
    }
    uint32_t window0 = windows[0], window1 = windows[1], window2 = windows[2];
    const uint8_t* const row0 = run_rows[0] + last_x[0];
    const uint8_t* const row1 = run_rows[1] + last_x[1];
    const uint8_t* const row2 = run_rows[2] + last_x[2];
    for (int x = 0; x < width; ++x) {
      window0 = ((window0 << 1) | row0[x]) & masks[0];
      window1 = ((window1 << 1) | row1[x]) & masks[1];
      window2 = ((window2 << 1) | row2[x]) & masks[2];
      uint32_t context = (window0 << shifts[0]) | (window1 << shifts[1]) | (window2 << shifts[2]);
      if (skip && skip->Get(x, y)) continue;
      for (const MovedPixel* p = moved_begin; p != moved_end; ++p) {
        context = (context & ~(1u << p->bit)) |
                  (static_cast<uint32_t>(bitmap.Get(x + p->x, y + p->y)) << p->bit);
      }
      row[x] = out[x] = static_cast<uint8_t>(decoder->DecodeBit(&context_table[context]));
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
  const int template_number = params.template_number & 1;
  const int bitmap_at[2] = {params.at[0], params.at[1]};
  const int reference_at[2] = {params.at[2], params.at[3]};
  const std::vector<TemplatePixel> from_bitmap =
      ShapePixels(kRefineShapes[template_number][0], bitmap_at);
  const std::vector<TemplatePixel> from_reference =
      ShapePixels(kRefineShapes[template_number][1], reference_at);
  contexts->resize(size_t{1} << (from_reference.size() + from_bitmap.size()));
  const uint32_t typical_context = template_number == 0 ? 0x0010 : 0x0008;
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
      for (const TemplatePixel& p : from_bitmap) {
        context = (context << 1) | static_cast<uint32_t>(bitmap.Get(x + p.x, y + p.y));
      }
      for (const TemplatePixel& p : from_reference) {
        context = (context << 1) | static_cast<uint32_t>(reference.Get(rx + p.x, ry + p.y));
      }
      row[x] = static_cast<uint8_t>(decoder->DecodeBit(&(*contexts)[context]));
    }
  }
  return bitmap;
}

}  // namespace engine::image
