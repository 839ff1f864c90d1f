// Moving an object's alpha between shape (coverage) and opacity (pixel alpha).
#include "engine/render/knockout_alpha_canvas.h"

#include "engine/render/blend.h"

namespace engine::render {

// The mask is dropped under alpha-is-shape, because there no opacity is scaled; both paint methods
// take a null mask_ to mean that opacity passes through unchanged.
KnockoutAlphaCanvas::KnockoutAlphaCanvas(Canvas& target, bool alpha_is_shape,
                                         const OpacityMask* mask)
    : target_(target), alpha_is_shape_(alpha_is_shape), mask_(alpha_is_shape ? nullptr : mask) {}

// Requires a non-null mask_. The values are row-major over the box, so pixel (x, y) is at (y -
// top) × width + (x - left); any pixel beyond the box reads `outside`.
uint8_t KnockoutAlphaCanvas::MaskAt(int x, int y) const {
  const geom::IntRect& box = mask_->box;
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return mask_->outside;
  return (*mask_->values)[static_cast<size_t>(y - box.top) * box.Width() + (x - box.left)];
}

void KnockoutAlphaCanvas::PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                                     page::BlendMode blend) {
  // Alpha moves into coverage and the colour is sent opaque, so the target sees it only as shape.
  // For example, cover 128 at alpha 128 becomes a coverage of about 64.
  if (alpha_is_shape_) {
    covers_.resize(len);
    for (int i = 0; i < len; ++i) {
      covers_[i] = static_cast<uint8_t>(Div255((covers ? covers[i] : 255) * color.a));
    }
    color.a = 255;
    target_.PaintColor(x, y, len, covers_.data(), color, blend);
    return;
  }
  // No opacity stays none under any mask, and still knocks out.
  if (!mask_ || color.a == 0) {
    target_.PaintColor(x, y, len, covers, color, blend);
    return;
  }
  // The mask makes the opacity vary along the span, so the constant colour is expanded into
  // per-pixel RGBA whose alpha is the colour's alpha times the mask.
  pixels_.resize(static_cast<size_t>(len) * 4);
  for (int i = 0; i < len; ++i) {
    uint8_t* p = &pixels_[4 * i];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = static_cast<uint8_t>(Div255(color.a * MaskAt(x + i, y)));
  }
  target_.PaintPixels(x, y, len, covers, pixels_.data(), blend);
}

void KnockoutAlphaCanvas::PaintPixels(int x, int y, int len, const uint8_t* covers,
                                      const uint8_t* rgba, page::BlendMode blend) {
  if (!alpha_is_shape_ && !mask_) {
    target_.PaintPixels(x, y, len, covers, rgba, blend);
    return;
  }
  // The caller's pixels are const and their alpha is about to be rewritten, so a copy is made in
  // the reused buffer.
  pixels_.assign(rgba, rgba + static_cast<size_t>(len) * 4);
  if (alpha_is_shape_) {
    covers_.resize(len);
    for (int i = 0; i < len; ++i) {
      // Each pixel's alpha is folded into its coverage and then set to 255, as PaintColor does for
      // a constant colour.
      covers_[i] = static_cast<uint8_t>(Div255((covers ? covers[i] : 255) * pixels_[4 * i + 3]));
      pixels_[4 * i + 3] = 255;
    }
    covers = covers_.data();
  } else {
    for (int i = 0; i < len; ++i) {
      pixels_[4 * i + 3] = static_cast<uint8_t>(Div255(pixels_[4 * i + 3] * MaskAt(x + i, y)));
    }
  }
  target_.PaintPixels(x, y, len, covers, pixels_.data(), blend);
}

}  // namespace engine::render
