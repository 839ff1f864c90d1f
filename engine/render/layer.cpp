// Compositing into premultiplied RGBA layers, knockout, and backdrop removal.
#include "engine/render/layer.h"

#include <algorithm>

#include "engine/render/blend.h"

namespace engine::render {
namespace {

// Composites straight colour `px` with opacity `alpha` (1 to 255) onto the premultiplied
// pixel `dst`, blending with dst's colour.
void Over(uint8_t* dst, uint8_t px[3], int alpha, page::BlendMode blend) {
  // For a non-Normal blend the premultiplied backdrop is first turned back into straight colour,
  // clamped at 255 against rounding. BlendColor then rewrites px in place, before the ordinary
  // source-over step.
  const int backdrop_alpha = dst[3];
  if (blend != page::BlendMode::kNormal && backdrop_alpha > 0) {
    uint8_t back[3];
    for (int c = 0; c < 3; ++c) {
      back[c] = static_cast<uint8_t>(std::min(255, dst[c] * 255 / backdrop_alpha));
    }
    BlendColor(blend, back, backdrop_alpha, px);
  }
  // Premultiplied source-over. For example, alpha 255 gives keep 0, so dst becomes px with alpha
  // 255; alpha 0 would leave dst as it is, which is why callers skip it.
  const int keep = 255 - alpha;
  for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(Div255(px[c] * alpha + dst[c] * keep));
  dst[3] = static_cast<uint8_t>(alpha + Div255(backdrop_alpha * keep));
}

// The union of two coverages or alphas: a + b - a × b.
uint8_t Union(int a, int b) { return static_cast<uint8_t>(a + b - Div255(a * b)); }

}  // namespace

// Zero bytes are transparent black in premultiplied form, so a new layer is empty.
Layer::Layer(const geom::IntRect& box)
    : box_(box), pixels_(static_cast<size_t>(box.Width()) * box.Height() * 4, 0) {}

// Only the part of the box inside the backdrop's bounds is copied; the rest stays transparent.
// ReadBackdrop yields straight RGBA, so each row is premultiplied in place. An isolated layer
// returns early and keeps initial_ and group_alpha_ empty, and Composite, KnockOut and
// RemoveBackdrop take that emptiness to mean there is no backdrop.
Layer::Layer(const geom::IntRect& box, const Canvas* backdrop, bool knockout) : Layer(box) {
  knockout_ = knockout;
  if (!backdrop) return;
  const geom::IntRect inside = box.Intersect(backdrop->bounds());
  for (int y = inside.top; y < inside.bottom; ++y) {
    uint8_t* row = &pixels_[Offset(inside.left, y)];
    backdrop->ReadBackdrop(inside.left, y, inside.Width(), row);
    for (int i = 0; i < inside.Width(); ++i, row += 4) {
      for (int c = 0; c < 3; ++c) row[c] = static_cast<uint8_t>(Div255(row[c] * row[3]));
    }
  }
  initial_ = pixels_;
  group_alpha_.assign(pixels_.size() / 4, 0);
}

// `source(i, px, &alpha)` gives pixel i's straight colour and its opacity; covers are the
// objects' shape. In a knockout group an object replaces what earlier objects drew, in
// proportion to its shape, by its own composite onto the initial backdrop.
template <typename Source>
void Layer::Composite(int x, int y, int len, const uint8_t* covers, page::BlendMode blend,
                      Source source) {
  // x..x+len on row y must lie inside the box. start / 4 indexes the one-byte-a-pixel arrays.
  const size_t start = Offset(x, y);
  uint8_t* dst = &pixels_[start];
  uint8_t* group_alpha = group_alpha_.empty() ? nullptr : &group_alpha_[start / 4];
  const uint8_t* initial = initial_.empty() ? nullptr : &initial_[start];
  // A local for the pixel loop, whose byte stores could otherwise make it reload the member.
  const bool knockout = knockout_;
  for (int i = 0; i < len; ++i, dst += 4) {
    uint8_t px[3];
    int opacity;
    source(i, px, &opacity);
    const int shape = covers ? covers[i] : 255;
    // Outside knockout, opacity and shape simply multiply into one alpha. The group's own alpha
    // accumulates as a union, so it grows whatever lay beneath.
    if (!knockout) {
      const int alpha = Div255(opacity * shape);
      if (alpha == 0) continue;
      Over(dst, px, alpha, blend);
      if (group_alpha) {
        group_alpha[i] = Union(group_alpha[i], alpha);
      }
      continue;
    }
    // In knockout, the object is composited with its opacity alone onto the initial backdrop, or
    // onto transparency. That result then replaces dst in proportion to shape: at shape 128 dst
    // ends about half old and half new, and the group alpha is interpolated the same way.
    if (shape == 0 || opacity == 0) continue;
    uint8_t result[4] = {0, 0, 0, 0};
    if (initial) std::copy(initial + 4 * i, initial + 4 * i + 4, result);
    Over(result, px, opacity, blend);
    const int keep = 255 - shape;
    for (int c = 0; c < 4; ++c)
      dst[c] = static_cast<uint8_t>(Div255(dst[c] * keep + result[c] * shape));
    if (group_alpha) {
      group_alpha[i] = static_cast<uint8_t>(Div255(group_alpha[i] * keep + opacity * shape));
    }
  }
  // The source is asked again for opacity, so pixels with none add no shape here. KnockOut adds
  // the shape for zero-alpha colours itself.
  if (shape_.empty()) return;
  // The group's shape takes in what the object covers, wherever it paints.
  uint8_t* group_shape = &shape_[start / 4];
  for (int i = 0; i < len; ++i) {
    uint8_t px[3];
    int opacity;
    source(i, px, &opacity);
    if (opacity > 0) group_shape[i] = Union(group_shape[i], covers ? covers[i] : 255);
  }
}

void Layer::PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                       page::BlendMode blend) {
  // A zero-alpha colour only matters in knockout, where it restores the backdrop; elsewhere it
  // paints nothing.
  if (color.a == 0) {
    if (knockout_) KnockOut(x, y, len, covers);
    return;
  }
  if (gray_) color.r = color.g = color.b = GrayOf(color.r, color.g, color.b);
  Composite(x, y, len, covers, blend, ConstantColorSource{color});
}

// Each covered pixel moves toward the initial backdrop, or toward transparency when there is none,
// by its shape. The group's alpha shrinks by the same keep factor.
void Layer::KnockOut(int x, int y, int len, const uint8_t* covers) {
  const size_t start = Offset(x, y);
  uint8_t* dst = &pixels_[start];
  uint8_t* group_alpha = group_alpha_.empty() ? nullptr : &group_alpha_[start / 4];
  const uint8_t* initial = initial_.empty() ? nullptr : &initial_[start];
  uint8_t* group_shape = shape_.empty() ? nullptr : &shape_[start / 4];
  for (int i = 0; i < len; ++i, dst += 4) {
    const int shape = covers ? covers[i] : 255;
    if (shape == 0) continue;
    if (group_shape) {
      group_shape[i] = Union(group_shape[i], shape);
    }
    const int keep = 255 - shape;
    for (int c = 0; c < 4; ++c) {
      dst[c] =
          static_cast<uint8_t>(Div255(dst[c] * keep + (initial ? initial[4 * i + c] : 0) * shape));
    }
    if (group_alpha) group_alpha[i] = static_cast<uint8_t>(Div255(group_alpha[i] * keep));
  }
}

void Layer::PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                        page::BlendMode blend) {
  if (!gray_) {
    Composite(x, y, len, covers, blend, RgbaPixelSource{rgba});
    return;
  }
  // The same pixel source is used, with each colour then replaced by its grey.
  Composite(x, y, len, covers, blend, [rgba](int i, uint8_t* px, int* alpha) {
    RgbaPixelSource{rgba}(i, px, alpha);
    px[0] = px[1] = px[2] = GrayOf(px[0], px[1], px[2]);
  });
}

// Unpremultiplies with rounding and clamps, since rounding can make a colour byte exceed its
// alpha. A fully transparent pixel reads as all zeros.
void Layer::ReadStraight(int x, int y, int len, uint8_t* out) const {
  const uint8_t* src = &pixels_[Offset(x, y)];
  for (int i = 0; i < len; ++i, src += 4, out += 4) {
    const int a = src[3];
    if (a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      const int v = (src[c] * 255 + a / 2) / a;
      out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    out[3] = static_cast<uint8_t>(a);
  }
}

// Must be called before any painting, or earlier objects' coverage is lost; the shape starts at
// zero.
void Layer::TrackShape() { shape_.assign(pixels_.size() / 4, 0); }

// For example, alpha 64 with shape 128 gives (64 × 255 + 64) / 128 = 128 as the opacity. Pixels of
// zero shape keep their alpha.
void Layer::ReadOpacity(int x, int y, int len, uint8_t* out) const {
  ReadStraight(x, y, len, out);
  if (shape_.empty()) return;
  const uint8_t* shape = &shape_[Offset(x, y) / 4];
  for (int i = 0; i < len; ++i, out += 4) {
    if (shape[i] > 0)
      out[3] = static_cast<uint8_t>(std::min(255, (out[3] * 255 + shape[i] / 2) / shape[i]));
  }
}

// In a knockout layer, nested content sees the group's initial backdrop rather than what earlier
// objects drew, and an isolated one sees transparency. Elsewhere it sees the current pixels.
void Layer::ReadBackdrop(int x, int y, int len, uint8_t* out) const {
  if (!knockout_) {
    ReadStraight(x, y, len, out);
    return;
  }
  if (initial_.empty()) {
    std::fill(out, out + static_cast<size_t>(len) * 4, 0);
    return;
  }
  const uint8_t* src = &initial_[Offset(x, y)];
  for (int i = 0; i < len; ++i, src += 4, out += 4) {
    const int a = src[3];
    for (int c = 0; c < 3; ++c)
      out[c] = static_cast<uint8_t>(a ? std::min(255, (src[c] * 255 + a / 2) / a) : 0);
    out[3] = static_cast<uint8_t>(a);
  }
}

// With the group's result colour C and alpha ag, its composite onto the initial backdrop
// (C0, a0) is the drawn colour Cn: C = Cn + (Cn - C0) × (a0 / ag - a0) (ISO 32000-1, 11.4.4).
void Layer::RemoveBackdrop() {
  // group_alpha_ is filled exactly when initial_ is, one byte for each pixel.
  if (initial_.empty()) return;
  for (size_t i = 0; i < group_alpha_.size(); ++i) {
    uint8_t* p = &pixels_[4 * i];
    const uint8_t* b = &initial_[4 * i];
    const int group_alpha = group_alpha_[i];
    // Where the group's objects added nothing, the result is transparent, whatever the backdrop
    // held.
    if (group_alpha == 0 || p[3] == 0) {
      p[0] = p[1] = p[2] = p[3] = 0;
      continue;
    }
    const float ag = group_alpha / 255.0f;
    const float a0 = b[3] / 255.0f;
    // For example, a0 = 1 and ag = 0.5 give factor 1; then cn 0.6 over c0 0.2 gives 0.6 + 0.4 =
    // 1.0, stored premultiplied as 128 with group alpha 128.
    const float factor = a0 / ag - a0;
    for (int c = 0; c < 3; ++c) {
      const float cn = static_cast<float>(p[c]) / p[3];
      const float c0 = b[3] ? static_cast<float>(b[c]) / b[3] : 0.0f;
      const float v = std::clamp(cn + (cn - c0) * factor, 0.0f, 1.0f);
      p[c] = static_cast<uint8_t>(v * group_alpha + 0.5f);
    }
    p[3] = static_cast<uint8_t>(group_alpha);
  }
}

}  // namespace engine::render
