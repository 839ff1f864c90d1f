// Text region decoding: the strips, the symbol instances' positions from the reference
// corner, and their refinement.
#include "engine/image/jbig2_text.h"

#include <cstdlib>
#include <utility>

namespace engine::image {
namespace {

// Far beyond any region: positions past this mean damaged data.
constexpr int64_t kMaxCoordinate = int64_t{1} << 40;

// Decodes the refinement of `symbol` that a refined instance carries into `refined`.
bool RefineInstance(const TextParams& params, const Jbig2Bitmap& symbol, SymbolCoder* coder,
                    Jbig2Bitmap* refined) {
  // The four refinement values are read in a fixed order (width delta, height delta, x offset, y
  // offset), and none of them may be out of band, so any failed read abandons the whole region.
  int64_t rdw = 0, rdh = 0, rdx = 0, rdy = 0;
  if (!coder->DecodeValue(Jbig2Value::kRdw, &rdw) || !coder->DecodeValue(Jbig2Value::kRdh, &rdh) ||
      !coder->DecodeValue(Jbig2Value::kRdx, &rdx) || !coder->DecodeValue(Jbig2Value::kRdy, &rdy)) {
    return false;
  }
  // The refined bitmap's size is the symbol's size grown by the deltas; for example, a 10x12
  // symbol with rdw -3 and rdh 2 becomes 7x14. Sizes that are empty or too large are rejected
  // before anything is allocated.
  const int64_t width = symbol.width + rdw;
  const int64_t height = symbol.height + rdh;
  if (width <= 0 || height <= 0 || width > kJbig2MaxDimension || height > kJbig2MaxDimension ||
      width * height > kJbig2MaxPagePixels) {
    return false;
  }
  // Half the growth, rounded towards minus infinity, keeps the symbol centred.
  const int64_t dx = (rdw >= 0 ? rdw / 2 : -((1 - rdw) / 2)) + rdx;
  // This uses the same floor halving as dx: rdh 5 gives 2, and rdh -3 gives -((1+3)/2) = -2, which
  // is the floor of -1.5. The offset rdy is then added.
  const int64_t dy = (rdh >= 0 ? rdh / 2 : -((1 - rdh) / 2)) + rdy;
  // Bounding the offsets here makes the int casts below lossless.
  if (std::llabs(dx) > kJbig2MaxDimension || std::llabs(dy) > kJbig2MaxDimension) return false;
  return coder->Refine(static_cast<int>(width), static_cast<int>(height), params.refine_params,
                       symbol, static_cast<int>(dx), static_cast<int>(dy), refined);
}

}  // namespace

// The region is filled strip by strip. Each strip adds a delta T. Its first instance's S is
// cumulative across strips, and each later S adds delta S plus ds_offset. An out-of-band delta S
// ends the strip. `out` is written only when decoding succeeds.
bool DecodeText(const TextParams& params,
                const std::vector<std::shared_ptr<const Jbig2Bitmap>>& symbols, SymbolCoder* coder,
                Jbig2Bitmap* out) {
  enum Corner { kBottomLeft = 0, kTopLeft = 1, kBottomRight = 2, kTopRight = 3 };
  const int corner = params.corner;
  const bool transposed = params.transposed;
  Jbig2Bitmap region(params.width, params.height, static_cast<uint8_t>(params.default_pixel));
  int64_t value = 0;
  if (!coder->DecodeValue(Jbig2Value::kDt, &value)) return false;
  // The initial delta T is negated so that the first strip's own delta lands relative to it; for
  // example, with strips 2, an initial 3 gives -6, and a first strip delta of 4 then gives strip_t
  // 2.
  int64_t strip_t = -value * params.strips;
  int64_t first_s = 0;
  int64_t placed_pixels = 0;
  uint32_t placed = 0;
  while (placed < params.instances && !coder->exhausted()) {
    if (!coder->DecodeValue(Jbig2Value::kDt, &value)) return false;
    strip_t += value * params.strips;
    bool first = true;
    int64_t s = 0;
    for (;;) {
      if (first) {
        if (!coder->DecodeValue(Jbig2Value::kFs, &value)) return false;
        first_s += value;
        s = first_s;
        first = false;
      } else {
        const Jbig2Result result = coder->Decode(Jbig2Value::kDs, &value);
        if (result == Jbig2Result::kOob) break;
        if (result == Jbig2Result::kError) return false;
        s += value + params.ds_offset;
      }
      int64_t current_t = 0;
      // With a single strip, T within the strip is not coded and stays 0.
      if (params.strips > 1 && !coder->DecodeValue(Jbig2Value::kIt, &current_t)) return false;
      const int64_t t = strip_t + current_t;
      uint32_t id = 0;
      // A symbol ID past the end of `symbols` counts as damaged data.
      if (!coder->DecodeId(&id) || id >= symbols.size()) return false;
      const Jbig2Bitmap* symbol = symbols[id].get();
      Jbig2Bitmap refined;
      int64_t refine_flag = 0;
      if (params.refine && !coder->DecodeValue(Jbig2Value::kRi, &refine_flag)) return false;
      // `refined` lives only for this iteration, so `symbol` must not outlive it.
      if (refine_flag) {
        if (!RefineInstance(params, *symbol, coder, &refined)) return false;
        symbol = &refined;
      }
      const int64_t w = symbol->width;
      const int64_t h = symbol->height;
      // For right-hand corners S names the instance's far edge, so S moves past the symbol before
      // it is placed; for left-hand corners it moves afterwards, below.
      if (!transposed && (corner == kTopRight || corner == kBottomRight)) s += w - 1;
      if (transposed && (corner == kBottomLeft || corner == kBottomRight)) s += h - 1;
      const int64_t u = transposed ? t : s;
      const int64_t v = transposed ? s : t;
      // Right and bottom corners anchor the far edge; for example, kBottomLeft with t 20 and h 8
      // places the top row at y 13.
      const int64_t x = (corner == kTopRight || corner == kBottomRight) ? u - w + 1 : u;
      const int64_t y = (corner == kBottomLeft || corner == kBottomRight) ? v - h + 1 : v;
      // Instances this far out are skipped but still counted.
      if (x > -kJbig2MaxDimension && x < kJbig2MaxDimension && y > -kJbig2MaxDimension &&
          y < kJbig2MaxDimension) {
        region.Compose(*symbol, static_cast<int>(x), static_cast<int>(y), params.op);
      }
      if (!transposed && (corner == kTopLeft || corner == kBottomLeft)) s += w - 1;
      if (transposed && (corner == kTopLeft || corner == kTopRight)) s += h - 1;
      // The pixel budget includes skipped instances, so it bounds the work and not just the
      // drawing.
      placed_pixels += w * h;
      if (++placed >= params.instances || placed_pixels > kJbig2MaxPlacedPixels ||
          coder->exhausted()) {
        break;
      }
      // Coordinates only grow this large through damaged data, and the check stops them before
      // they can overflow.
      if (std::llabs(s) > kMaxCoordinate || std::llabs(strip_t) > kMaxCoordinate ||
          std::llabs(first_s) > kMaxCoordinate) {
        return false;
      }
    }
  }
  *out = std::move(region);
  return true;
}

}  // namespace engine::image
