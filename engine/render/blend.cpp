// Separable and non-separable blend functions on components scaled to [0, 1].
#include "engine/render/blend.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

using page::BlendMode;

// One channel of a separable blend, backdrop cb and source cs in [0, 1]; any mode without a case,
// kNormal among them, returns the source unchanged.
float Separable(BlendMode mode, float cb, float cs) {
  switch (mode) {
    case BlendMode::kMultiply:
      return cb * cs;
    case BlendMode::kScreen:
      return cb + cs - cb * cs;
    case BlendMode::kOverlay:
      return cb <= 0.5f ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
    case BlendMode::kDarken:
      return std::min(cb, cs);
    case BlendMode::kLighten:
      return std::max(cb, cs);
    case BlendMode::kColorDodge:
      // A black backdrop stays black even under a white source, and a source of 1 gives 1 before
      // the division by 1 - cs could divide by zero.
      if (cb == 0) return 0;
      return cs >= 1 ? 1 : std::min(1.0f, cb / (1 - cs));
    case BlendMode::kColorBurn:
      // The mirror of colour dodge: a white backdrop stays white, and a source of 0 gives 0
      // instead of dividing by zero.
      if (cb >= 1) return 1;
      return cs <= 0 ? 0 : 1 - std::min(1.0f, (1 - cb) / cs);
    case BlendMode::kHardLight:
      return cs <= 0.5f ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
    case BlendMode::kSoftLight: {
      if (cs <= 0.5f) return cb - (1 - 2 * cs) * cb * (1 - cb);
      // The cubic and the square root meet at cb = 0.25: ((4 - 12) × 0.25 + 4) × 0.25 = 0.5 =
      // sqrt(0.25), so the curve has no jump.
      const float d = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
      return cb + (2 * cs - 1) * (d - cb);
    }
    case BlendMode::kDifference:
      return std::fabs(cb - cs);
    case BlendMode::kExclusion:
      return cb + cs - 2 * cb * cs;
    default:
      return cs;
  }
}

float Lum(const float c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

// Pulls channels below 0 or above 1 back towards the luminosity l, keeping l itself; the l != n
// and x != l tests avoid dividing by zero.
void ClipColor(float c[3]) {
  const float l = Lum(c);
  const float n = std::min({c[0], c[1], c[2]});
  const float x = std::max({c[0], c[1], c[2]});
  for (int i = 0; i < 3; ++i) {
    if (n < 0 && l != n) c[i] = l + (c[i] - l) * l / (l - n);
    if (x > 1 && x != l) c[i] = l + (c[i] - l) * (1 - l) / (x - l);
  }
}

void SetLum(const float c[3], float l, float out[3]) {
  const float d = l - Lum(c);
  for (int i = 0; i < 3; ++i) out[i] = c[i] + d;
  ClipColor(out);
}

float Sat(const float c[3]) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// Keeps the order of the channels: the smallest becomes 0, the largest s, the middle in
// proportion; equal channels give all 0.
void SetSat(const float c[3], float s, float out[3]) {
  int mx = 0, mn = 0;
  for (int i = 1; i < 3; ++i) {
    if (c[i] > c[mx]) mx = i;
    if (c[i] < c[mn]) mn = i;
  }
  if (mx == mn) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  // The three indices add up to 0 + 1 + 2 = 3, so this is the one left over.
  const int mid = 3 - mx - mn;
  out[mid] = (c[mid] - c[mn]) * s / (c[mx] - c[mn]);
  out[mx] = s;
  out[mn] = 0;
}

void NonSeparable(BlendMode mode, const float cb[3], const float cs[3], float out[3]) {
  float tmp[3];
  switch (mode) {
    case BlendMode::kHue:
      SetSat(cs, Sat(cb), tmp);
      SetLum(tmp, Lum(cb), out);
      break;
    case BlendMode::kSaturation:
      SetSat(cb, Sat(cs), tmp);
      SetLum(tmp, Lum(cb), out);
      break;
    case BlendMode::kColor:
      SetLum(cs, Lum(cb), out);
      break;
    default:
      SetLum(cb, Lum(cs), out);
      break;
  }
}

}  // namespace

void BlendColor(page::BlendMode mode, const uint8_t backdrop[3], int backdrop_alpha,
                uint8_t src[3]) {
  if (mode == BlendMode::kNormal || backdrop_alpha == 0) return;
  float cb[3], cs[3], out[3];
  for (int i = 0; i < 3; ++i) {
    cb[i] = backdrop[i] / 255.0f;
    cs[i] = src[i] / 255.0f;
  }
  // Relies on the enum order: every mode from kHue on is non-separable.
  if (mode >= BlendMode::kHue) {
    NonSeparable(mode, cb, cs, out);
  } else {
    for (int i = 0; i < 3; ++i) out[i] = Separable(mode, cb[i], cs[i]);
  }
  for (int i = 0; i < 3; ++i) {
    // Clamped and rounded to nearest, so 0.5 gives 0.5 × 255 + 0.5 = 128.
    const int blended = static_cast<int>(std::clamp(out[i], 0.0f, 1.0f) * 255 + 0.5f);
    src[i] =
        static_cast<uint8_t>(Div255(src[i] * (255 - backdrop_alpha) + blended * backdrop_alpha));
  }
}

}  // namespace engine::render
