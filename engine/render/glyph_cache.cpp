// Glyph mask rendering and caching: grey, aliased or sub-pixel coverage, from hinted
// outlines for small upright glyphs.
#include "engine/render/glyph_cache.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/render/rasterizer.h"

namespace engine::render {
namespace {

// The cache is emptied when its masks pass this many bytes.
constexpr size_t kMaxBytes = 64 << 20;
// The sub-pixel filter: each colour sub-pixel takes its neighbours' coverage with these
// weights (of 256), which keeps colour fringes faint.
constexpr int kLcdFilter[5] = {8, 77, 86, 77, 8};

// Linear parts within 1/64 of a unit per 1000 glyph units of one another share a mask.
int32_t Quantize(float v) {
  // Scales to 1/64 pixel per 1000 glyph units: a factor of 0.012 (12 pixels per 1000 units)
  // becomes 768. The clamp keeps huge factors within int32.
  const float q = std::round(v * 64000.0f);
  return static_cast<int32_t>(std::clamp(q, -2e9f, 2e9f));
}

// Coverage of `outline` under `m` over `box`, a row of box.Width() values per device row;
// false when nothing can be rasterized.
bool Rasterize(const geom::Path& outline, const geom::Matrix& m, const geom::IntRect& box,
               bool antialias, std::vector<uint8_t>* coverage) {
  Rasterizer rasterizer(box, antialias, Rasterizer::Paths::kFillsWithin);
  if (!rasterizer.AddFill(outline, m)) return false;
  const int width = box.Width();
  coverage->assign(static_cast<size_t>(width) * box.Height(), 0);
  // Spans are clipped to `box`; a null covers array means a fully covered span, written as 255.
  rasterizer.Sweep([&](int y, int x, int len, const uint8_t* covers) {
    const int from = std::max(x, box.left), to = std::min(x + len, box.right);
    if (y < box.top || y >= box.bottom || from >= to) return;
    uint8_t* dst = &(*coverage)[static_cast<size_t>(y - box.top) * width + (from - box.left)];
    if (covers) {
      std::copy(covers + (from - x), covers + (to - x), dst);
    } else {
      std::fill(dst, dst + (to - from), 255);
    }
  });
  return true;
}

// Sub-pixel coverage over `box`: the outline rasterized at three times the horizontal
// resolution, each row run through the filter.
bool RasterizeLcd(const geom::Path& outline, const geom::Matrix& m, const geom::IntRect& box,
                  std::vector<uint8_t>* coverage) {
  // There are three columns per pixel: box columns from 2 up to 5 become sub-pixel columns from 6
  // up to 15, and the outline is scaled by 3 along x after `m` to match.
  const geom::IntRect wide{3 * box.left, box.top, 3 * box.right, box.bottom};
  std::vector<uint8_t> raw;
  // Sub-pixel coverage is always antialiased.
  if (!Rasterize(outline, m.Then(geom::Matrix(3, 0, 0, 1, 0, 0)), wide, true, &raw)) {
    return false;
  }
  const int width = wide.Width();
  coverage->assign(raw.size(), 0);
  for (int y = 0; y < wide.Height(); ++y) {
    const uint8_t* src = &raw[static_cast<size_t>(y) * width];
    uint8_t* dst = &(*coverage)[static_cast<size_t>(y) * width];
    // Five taps are centred on sub-pixel s; taps past either end of the row are dropped, so edge
    // sub-pixels sum less.
    for (int s = 0; s < width; ++s) {
      int sum = 0;
      for (int k = 0; k < 5; ++k) {
        const int at = s + k - 2;
        if (at >= 0 && at < width) sum += kLcdFilter[k] * src[at];
      }
      // The weights sum to 256, so a run of full coverage stays 255, while a lone full sub-pixel
      // yields 86 for itself and 77 and 8 for its neighbours on each side.
      dst[s] = static_cast<uint8_t>(std::min(255, (sum + 128) >> 8));
    }
  }
  return true;
}

// Cuts `mask` down to its rows and columns with some coverage, which spares painting and
// keeping its empty margins; false when nothing is covered.
bool Trim(GlyphMask* mask) {
  // An LCD mask's row holds three values per pixel, while its width counts pixels.
  const int values = mask->lcd ? 3 : 1;
  const size_t row_size = static_cast<size_t>(mask->width) * values;
  int top = mask->height, bottom = 0, left = mask->width, right = 0;
  for (int y = 0; y < mask->height; ++y) {
    const uint8_t* row = &mask->coverage[y * row_size];
    int first = 0;
    while (first < mask->width * values && row[first] == 0) ++first;
    if (first == mask->width * values) continue;
    int last = mask->width * values - 1;
    while (row[last] == 0) --last;
    top = std::min(top, y);
    bottom = y + 1;
    // Sub-pixel indices map to whole pixels: in an LCD row, first nonzero index 7 and last 11 give
    // pixels 2 and 3, so left 2 and right 4.
    left = std::min(left, first / values);
    right = std::max(right, last / values + 1);
  }
  // There is no nonzero value anywhere, so the glyph shows nothing.
  if (top >= bottom) return false;
  if (top == 0 && bottom == mask->height && left == 0 && right == mask->width) return true;
  const size_t trimmed_row = static_cast<size_t>(right - left) * values;
  std::vector<uint8_t> trimmed(trimmed_row * (bottom - top));
  for (int y = top; y < bottom; ++y) {
    const uint8_t* from = &mask->coverage[y * row_size + static_cast<size_t>(left) * values];
    std::copy(from, from + trimmed_row, &trimmed[(y - top) * trimmed_row]);
  }
  mask->coverage = std::move(trimmed);
  // The origin moves by the trimmed margins, so each kept pixel stays at its device place.
  mask->left += left;
  mask->top += top;
  mask->width = right - left;
  mask->height = bottom - top;
  return true;
}

}  // namespace

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<const void*>()(key.font);
  // Each field is folded into the running hash with the golden-ratio combine.
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(key.code);
  for (int32_t v : key.m) mix(static_cast<size_t>(v));
  // Coverage has three values, so subpixel × 3 + coverage is distinct for each pair with a
  // non-negative subpixel.
  mix(static_cast<size_t>(key.subpixel) * 3 + static_cast<size_t>(key.coverage));
  return h;
}

const geom::Path* GlyphCache::HintedOutline(const font::Font& font, const Key& key,
                                            const geom::Matrix& glyph_to_device) {
  // Pixels per em, treating glyph units as 1/1000 em; fabs lets flipped glyphs through.
  const float x_ppem = std::fabs(glyph_to_device.a) * 1000;
  const float y_ppem = std::fabs(glyph_to_device.d) * 1000;
  const float skew = std::max(std::fabs(glyph_to_device.b), std::fabs(glyph_to_device.c)) * 1000;
  // A glyph stays unhinted for Type 3 fonts, heights under kMinHintedSize, widths under one pixel,
  // or skew beyond a thousandth of the larger scale. The negated tests also reject NaN.
  if (font.IsType3() || !(y_ppem >= kMinHintedSize) || !(x_ppem >= 1) ||
      !(skew <= 1e-3f * std::max(x_ppem, y_ppem))) {
    return nullptr;
  }
  // Sub-pixel position and coverage kind do not change the hinted outline, so they are fixed to
  // one value and all variants share one entry.
  Key size_key = key;
  size_key.subpixel = 0;
  size_key.coverage = GlyphCoverage::kAliased;
  auto it = hinted_.find(size_key);
  if (it != hinted_.end()) return it->second.get();
  // A null result is stored too, so a font that cannot hint this glyph is not asked again.
  std::unique_ptr<geom::Path> hinted = font.HintedGlyphOutline(key.code, x_ppem, y_ppem);
  if (hinted) bytes_ += hinted->points().size() * sizeof(geom::Point) + hinted->verbs().size();
  const geom::Path* result = hinted.get();
  hinted_.emplace(size_key, std::move(hinted));
  return result;
}

const GlyphMask* GlyphCache::Get(const std::shared_ptr<const font::Font>& font, uint32_t code,
                                 const geom::Matrix& glyph_to_device, int subpixel,
                                 GlyphCoverage coverage) {
  const Key key{font.get(),
                code,
                {Quantize(glyph_to_device.a), Quantize(glyph_to_device.b),
                 Quantize(glyph_to_device.c), Quantize(glyph_to_device.d)},
                static_cast<int8_t>(subpixel),
                coverage};
  // A hit may be a stored null: the glyph was already found to show nothing.
  auto it = masks_.find(key);
  if (it != masks_.end()) return it->second.get();

  // Over budget, everything is dropped at once before the new entry is made; masks and outlines
  // handed out earlier are freed, so a pointer from Get is good only until the next Get.
  if (bytes_ > kMaxBytes) {
    masks_.clear();
    hinted_.clear();
    fonts_.clear();
    bytes_ = 0;
  }
  const geom::Path* outline = font->GlyphOutline(code);
  std::unique_ptr<GlyphMask> mask;
  if (outline && !outline->IsEmpty()) {
    const geom::Path* hinted = HintedOutline(*font, key, glyph_to_device);
    const geom::Path& drawn = hinted ? *hinted : *outline;
    // Only the sub-pixel shift of the translation is kept: subpixel 3 of 4 moves the origin 0.75
    // pixel along x.
    const geom::Matrix m(glyph_to_device.a, glyph_to_device.b, glyph_to_device.c, glyph_to_device.d,
                         static_cast<float>(subpixel) / kSubpixels, 0);
    const geom::Rect bounds = drawn.Bounds(m);
    // One pixel of margin on every side holds antialiased edges and the sub-pixel filter's spread.
    const geom::IntRect box{static_cast<int>(std::floor(bounds.left)) - 1,
                            static_cast<int>(std::floor(bounds.bottom)) - 1,
                            static_cast<int>(std::ceil(bounds.right)) + 1,
                            static_cast<int>(std::ceil(bounds.top)) + 1};
    // A box wider or taller than 2 × kMaxCachedSize pixels gets no mask; that null is cached like
    // an empty glyph.
    if (!box.IsEmpty() && box.Width() <= 2 * kMaxCachedSize && box.Height() <= 2 * kMaxCachedSize) {
      auto candidate = std::make_unique<GlyphMask>();
      const bool lcd = coverage == GlyphCoverage::kLcd;
      const bool drawn_ok =
          lcd ? RasterizeLcd(drawn, m, box, &candidate->coverage)
              : Rasterize(drawn, m, box, coverage == GlyphCoverage::kGrey, &candidate->coverage);
      if (drawn_ok) {
        candidate->left = box.left;
        candidate->top = box.top;
        candidate->width = box.Width();
        candidate->height = box.Height();
        candidate->lcd = lcd;
        candidate->hinted = hinted != nullptr;
        // A mask with no coverage is dropped, leaving null.
        if (Trim(candidate.get())) mask = std::move(candidate);
      }
    }
  }
  // The budget counts each mask's coverage bytes and its struct, not the maps' own overhead.
  if (mask) bytes_ += mask->coverage.size() + sizeof(GlyphMask);
  // The font is kept alive even for a null entry, because the key holds its address.
  fonts_.insert(font);
  GlyphMask* result = mask.get();
  masks_.emplace(key, std::move(mask));
  return result;
}

}  // namespace engine::render
