// JBIG2 generic region decoding (arithmetic and MMR) and generic refinement region decoding.
#include "engine/image/jbig2_generic.h"

#include <algorithm>
#include <cstring>

#include "engine/image/ccitt_decoder.h"

namespace engine::image {
namespace {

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

// The context of the typical-prediction bit (SLTP) per template.
constexpr uint32_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// Rows kept for context windows have blank margins this wide on each side, wide enough for
// every run, so that the windows read without bounds checks.
constexpr int kMargin = 4;

// A run of a template sliding along its row as a window of bits, its first pixel the most
// significant: `next[x]` enters when the pixel at x is coded.
struct Window {
  const uint8_t* next;
  uint32_t bits = 0;
  uint32_t mask;

  // Starts the window of `run` over `row` (which has margins) with all of it but its last
  // pixel. The empty run {0, 0, -1} makes a window that stays empty.
  Window(const TemplateShape::Run& run, const uint8_t* row)
      : next(row + run.last_x), mask((1u << (run.last_x - run.first_x + 1)) - 1) {
    for (int x = run.first_x; x < run.last_x; ++x) bits = (bits << 1) | row[x];
  }
  uint32_t Advance(int x) {
    bits = ((bits << 1) | next[x]) & mask;
    return bits;
  }
};

// Lays out the windows of `shape` in a context from bit `low` up, the first run's the most
// significant: sets each run's shift and returns the bit above them.
int LayOutRuns(const TemplateShape& shape, int low, int* shifts) {
  for (int r = shape.run_count - 1; r >= 0; --r) {
    shifts[r] = low;
    low += shape.runs[r].last_x - shape.runs[r].first_x + 1;
  }
  return low;
}

// An adaptive pixel away from its nominal place: it replaces the nominal pixel's bit with
// the pixel of `source` at (x + dx, y + dy).
struct MovedPixel {
  int bit;
  int dx;
  int dy;
  const Jbig2Bitmap* source;
};

// Adds the adaptive pixels of `shape` that the offsets `at` move, reading them from
// `source` shifted by (shift_x, shift_y).
void AddMovedPixels(const TemplateShape& shape, const int* at, const int* shifts,
                    const Jbig2Bitmap* source, int shift_x, int shift_y,
                    std::vector<MovedPixel>* moved) {
  for (int i = 0; i < shape.at_count; ++i) {
    const int nominal_x = shape.nominal_at[2 * i];
    const int nominal_y = shape.nominal_at[2 * i + 1];
    if (at[2 * i] == nominal_x && at[2 * i + 1] == nominal_y) continue;
    for (int r = 0; r < shape.run_count; ++r) {
      if (shape.runs[r].y == nominal_y) {
        moved->push_back({shifts[r] + shape.runs[r].last_x - nominal_x, at[2 * i] + shift_x,
                          at[2 * i + 1] + shift_y, source});
      }
    }
  }
}

uint32_t ApplyMovedPixels(uint32_t context, const std::vector<MovedPixel>& moved, int x, int y) {
  for (const MovedPixel& p : moved) {
    context = (context & ~(1u << p.bit)) |
              (static_cast<uint32_t>(p.source->Get(x + p.dx, y + p.dy)) << p.bit);
  }
  return context;
}

// The last `count` rows of a bitmap being decoded, with margins; rows above it are blank.
class RecentRows {
 public:
  RecentRows(int width, int count)
      : stride_(static_cast<size_t>(width) + 2 * kMargin), count_(count), rows_(count * stride_) {}
  uint8_t* Row(int y) { return rows_.data() + ((y + count_) % count_) * stride_ + kMargin; }

 private:
  size_t stride_;
  int count_;
  std::vector<uint8_t> rows_;
};

// The index of the first nonzero byte of row[from, to), or `to`.
int FirstInk(const uint8_t* row, int from, int to) {
  for (; from + 8 <= to; from += 8) {
    uint64_t word;
    std::memcpy(&word, row + from, sizeof(word));
    if (word != 0) return from + __builtin_ctzll(word) / 8;
  }
  while (from < to && row[from] == 0) ++from;
  return from;
}

// For the pixels of row y, left to right, whose contexts are blank: how far the template's
// rows above stay blank. Remembers where each of those rows has its next ink, so that each
// is scanned once per row however often the question comes.
class ClearRuns {
 public:
  ClearRuns(const TemplateShape& shape, RecentRows* recent, int y, int width) : width_(width) {
    for (int r = 0; r < shape.run_count; ++r) {
      if (shape.runs[r].y == 0) continue;
      rows_[count_] = recent->Row(y + shape.runs[r].y);
      last_x_[count_] = shape.runs[r].last_x;
      ++count_;
    }
  }

  // The end of the run of pixels from x on (x's context being blank) whose template rows
  // above are blank.
  int End(int x) {
    int end = width_;
    for (int r = 0; r < count_; ++r) {
      // The blank context covers this row up to x + last_x; the margin past the row's end
      // is blank and reaches beyond every run.
      const int from = x + last_x_[r] + 1;
      if (ink_[r] < from) ink_[r] = FirstInk(rows_[r], from, width_ + last_x_[r]);
      end = std::min(end, ink_[r] - last_x_[r]);
    }
    return end;
  }

 private:
  int width_;
  int count_ = 0;
  const uint8_t* rows_[2] = {};
  int last_x_[2] = {};
  int ink_[2] = {-1, -1};
};

// The bit where run `r` of `shape` starts in the context (as LayOutRuns lays it out).
constexpr int RunShift(const TemplateShape& shape, int r) {
  int low = 0;
  for (int i = shape.run_count - 1; i > r; --i)
    low += shape.runs[i].last_x - shape.runs[i].first_x + 1;
  return low;
}

// Generic region decoding with template `kTemplate`. The context is one word holding every
// run's window: per pixel it shifts left by one, drops the bit that each run leaves behind
// and takes in each run's next pixel, all at places known when compiling.
template <int kTemplate>
Jbig2Bitmap DecodeGenericRows(const GenericParams& params, MqDecoder* decoder,
                              std::vector<MqContext>* contexts) {
  constexpr const TemplateShape& shape = kTemplateShapes[kTemplate];
  constexpr int run_count = shape.run_count;
  constexpr int shift0 = RunShift(shape, 0);
  constexpr int shift1 = RunShift(shape, 1);
  constexpr int shift2 = run_count > 2 ? RunShift(shape, 2) : 0;
  constexpr int bits = RunShift(shape, -1);
  constexpr uint32_t entries = (1u << shift0) | (1u << shift1) | (run_count > 2 ? 1u << shift2 : 0);
  constexpr uint32_t kept = ((1u << bits) - 1) & ~entries;
  const int width = params.width;
  const int height = params.height;
  int shifts[3] = {0, 0, 0};
  contexts->resize(size_t{1} << LayOutRuns(shape, 0, shifts));
  Jbig2Bitmap bitmap(width, height);
  std::vector<MovedPixel> moved;
  AddMovedPixels(shape, params.at, shifts, &bitmap, 0, 0, &moved);
  RecentRows recent(width, 3);
  // Locals for the pixel loop, which its byte stores could otherwise make it reload.
  MqContext* const context_table = contexts->data();
  const Jbig2Bitmap* const skip = params.skip;
  const bool any_moved = !moved.empty();
  // The coder's state, copied so that it stays in registers.
  MqDecoder coder = *decoder;
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = recent.Row(y);
    uint8_t* out = bitmap.Row(y);
    if (params.typical_prediction) {
      typical ^= coder.DecodeBit(&context_table[kTypicalContexts[kTemplate]]) != 0;
      if (typical) {
        std::memcpy(row, recent.Row(y - 1), width);
        std::memcpy(out, row, width);
        continue;
      }
    }
    std::memset(row, 0, width);
    const uint8_t* next0 = recent.Row(y + shape.runs[0].y) + shape.runs[0].last_x;
    const uint8_t* next1 = recent.Row(y + shape.runs[1].y) + shape.runs[1].last_x;
    const uint8_t* next2 =
        run_count > 2 ? recent.Row(y + shape.runs[2].y) + shape.runs[2].last_x : row;
    // Every run's window but its last pixel, as the pixel before the row would leave them.
    uint32_t context = (Window(shape.runs[0], recent.Row(y + shape.runs[0].y)).bits << shift0) |
                       (Window(shape.runs[1], recent.Row(y + shape.runs[1].y)).bits << shift1);
    if constexpr (run_count > 2) {
      context |= Window(shape.runs[2], recent.Row(y + shape.runs[2].y)).bits << shift2;
    }
    const auto advance = [&](int x) {
      context =
          ((context << 1) & kept) | (uint32_t{next0[x]} << shift0) | (uint32_t{next1[x]} << shift1);
      if constexpr (run_count > 2) context |= uint32_t{next2[x]} << shift2;
    };
    if (!skip && !any_moved) {
      // Pixels before `clear_end` have blank rows above them wherever the template looks.
      ClearRuns clear(shape, &recent, y, width);
      int clear_end = 0;
      for (int x = 0; x < width; ++x) {
        advance(x);
        if (context == 0 && context_table[0].mps == 0) {
          if (x >= clear_end) clear_end = clear.End(x);
          // While the pixels come out blank their context stays blank: none is stored,
          // the row being blank already.
          const int taken = coder.SkipMoreProbable(context_table[0], clear_end - x);
          if (taken > 0) {
            x += taken - 1;
            continue;
          }
        }
        row[x] = out[x] = static_cast<uint8_t>(coder.DecodeBit(&context_table[context]));
      }
      continue;
    }
    for (int x = 0; x < width; ++x) {
      advance(x);
      if (skip && skip->Get(x, y)) continue;
      const uint32_t coded = any_moved ? ApplyMovedPixels(context, moved, x, y) : context;
      row[x] = out[x] = static_cast<uint8_t>(coder.DecodeBit(&context_table[coded]));
    }
  }
  *decoder = coder;
  return bitmap;
}

}  // namespace

Jbig2Bitmap DecodeGenericArithmetic(const GenericParams& params, MqDecoder* decoder,
                                    std::vector<MqContext>* contexts) {
  switch (params.template_number & 3) {
    case 0:
      return DecodeGenericRows<0>(params, decoder, contexts);
    case 1:
      return DecodeGenericRows<1>(params, decoder, contexts);
    case 2:
      return DecodeGenericRows<2>(params, decoder, contexts);
    default:
      return DecodeGenericRows<3>(params, decoder, contexts);
  }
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

Jbig2Bitmap DecodeRefinement(int width, int height, const RefineParams& params,
                             const Jbig2Bitmap& reference, int dx, int dy, bool typical_prediction,
                             MqDecoder* decoder, std::vector<MqContext>* contexts) {
  // The new bitmap's windows, then the reference's, so that the typical-prediction context
  // is the reference's centre pixel alone.
  const int template_number = params.template_number & 1;
  const TemplateShape& own = kRefineShapes[template_number][0];
  const TemplateShape& near = kRefineShapes[template_number][1];
  int own_shifts[3] = {0, 0, 0};
  int near_shifts[3] = {0, 0, 0};
  const int near_bits = LayOutRuns(near, 0, near_shifts);
  contexts->resize(size_t{1} << LayOutRuns(own, near_bits, own_shifts));
  const uint32_t typical_context = template_number == 0 ? 0x0010 : 0x0008;
  Jbig2Bitmap bitmap(width, height);
  const int own_at[2] = {params.at[0], params.at[1]};
  const int near_at[2] = {params.at[2], params.at[3]};
  std::vector<MovedPixel> moved;
  AddMovedPixels(own, own_at, own_shifts, &bitmap, 0, 0, &moved);
  AddMovedPixels(near, near_at, near_shifts, &reference, -dx, -dy, &moved);
  RecentRows recent(width, 2);
  // The reference's rows above, at and below the current one, shifted into place.
  RecentRows shifted(width, 3);
  MqContext* const context_table = contexts->data();
  const bool any_moved = !moved.empty();
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    if (typical_prediction) typical ^= decoder->DecodeBit(&context_table[typical_context]) != 0;
    const uint8_t* reference_rows[3];
    for (int j = 0; j < 3; ++j) {
      uint8_t* row = shifted.Row(j);
      std::memset(row - kMargin, 0, width + 2 * kMargin);
      const int ry = y - dy + j - 1;
      const int64_t first = std::max<int64_t>(-kMargin, dx);
      const int64_t last = std::min<int64_t>(width + kMargin, int64_t{dx} + reference.width);
      if (ry >= 0 && ry < reference.height && first < last) {
        std::memcpy(row + first,
                    &reference.pixels[static_cast<size_t>(ry) * reference.width +
                                      static_cast<size_t>(first - dx)],
                    static_cast<size_t>(last - first));
      }
      reference_rows[j] = row;
    }
    uint8_t* row = recent.Row(y);
    uint8_t* out = bitmap.Row(y);
    std::memset(row, 0, width);
    const TemplateShape::Run empty{0, 0, -1};
    Window own_windows[2] = {Window(empty, row), Window(empty, row)};
    Window near_windows[3] = {Window(empty, row), Window(empty, row), Window(empty, row)};
    for (int r = 0; r < own.run_count; ++r) {
      own_windows[r] = Window(own.runs[r], recent.Row(y + own.runs[r].y));
    }
    for (int r = 0; r < near.run_count; ++r) {
      near_windows[r] = Window(near.runs[r], reference_rows[near.runs[r].y + 1]);
    }
    Window o0 = own_windows[0], o1 = own_windows[1];
    Window n0 = near_windows[0], n1 = near_windows[1], n2 = near_windows[2];
    for (int x = 0; x < width; ++x) {
      uint32_t context = (o0.Advance(x) << own_shifts[0]) | (o1.Advance(x) << own_shifts[1]) |
                         (n0.Advance(x) << near_shifts[0]) | (n1.Advance(x) << near_shifts[1]) |
                         (n2.Advance(x) << near_shifts[2]);
      if (typical) {
        // Where the reference's 3x3 neighbourhood is uniform, the pixel is predicted.
        const uint8_t value = reference_rows[1][x];
        bool uniform = true;
        for (int j = 0; j < 3; ++j) {
          const uint8_t* p = reference_rows[j] + x;
          uniform = uniform && p[-1] == value && p[0] == value && p[1] == value;
        }
        if (uniform) {
          row[x] = out[x] = value;
          continue;
        }
      }
      if (any_moved) context = ApplyMovedPixels(context, moved, x, y);
      row[x] = out[x] = static_cast<uint8_t>(decoder->DecodeBit(&context_table[context]));
    }
  }
  return bitmap;
}

}  // namespace engine::image
