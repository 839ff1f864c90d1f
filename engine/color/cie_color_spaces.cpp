// CalGray, CalRGB and Lab.
#include "engine/color/cie_color_spaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/color/bounded_function.h"

namespace engine::color {

namespace {

// Bradford cone response and its inverse.
constexpr float kBradford[9] = {0.8951f, 0.2664f, -0.1614f, -0.7502f, 1.7135f,
                                0.0367f, 0.0389f, -0.0685f, 1.0296f};
// Maps adapted cone responses back to XYZ, as the last factor of the adaptation built by
// XyzToSrgb.
constexpr float kBradfordInverse[9] = {0.9869929f, -0.1470543f, 0.1599627f, 0.4323053f, 0.5183603f,
                                       0.0492912f, -0.0085287f, 0.0400428f, 0.9684867f};
// XYZ (D65) to linear sRGB.
constexpr float kXyzToLinearSrgb[9] = {3.2404542f,  -1.5371385f, -0.4985314f,
                                       -0.9692660f, 1.8760108f,  0.0415560f,
                                       0.0556434f,  -0.2040259f, 1.0572252f};
// The target white: each space's own white point is adapted to this one before the XYZ to linear
// sRGB matrix applies.
constexpr float kD65[3] = {0.95047f, 1.0f, 1.08883f};

// Row-major 3x3 product, out = a times b; out must be a third array, since it is written while a
// and b are still being read.
void Multiply(const float* a, const float* b, float* out) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    }
  }
}

void Apply(const float* m, const float* v, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
}

// !(linear > 0) sends NaN to 0 as well. Values at or above 1 clip to 1; values up to the
// breakpoint take the linear segment and the rest the power curve.
float EncodeSrgb(float linear) {
  if (!(linear > 0)) return 0;
  if (linear >= 1) return 1;
  return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

// Linear values to 8-bit sRGB, sampled finely enough that the steep start of the curve
// stays within a fraction of one level.
constexpr int kEncodeTableSize = 8192;

// Built once on first use, as a function-local static. It has kEncodeTableSize + 1 entries so that
// index kEncodeTableSize is valid.
const uint8_t* EncodeTable() {
  static const auto* table = [] {
    static uint8_t values[kEncodeTableSize + 1];
    for (int i = 0; i <= kEncodeTableSize; ++i) {
      values[i] = static_cast<uint8_t>(
          std::lround(EncodeSrgb(static_cast<float>(i) / kEncodeTableSize) * 255));
    }
    return values;
  }();
  return table;
}

uint8_t EncodeSrgb8(float linear) {
  if (!(linear > 0)) return 0;
  if (linear >= 1) return 255;
  // Rounds to the nearest sample, so linear 0.5 reads entry 4096. As linear is below 1 here, the
  // index is at most kEncodeTableSize.
  return EncodeTable()[static_cast<int>(linear * kEncodeTableSize + 0.5f)];
}

float Power(float base, float exponent) {
  // Zero, negative and NaN bases give 0 instead of a NaN from pow; an exponent of 1 skips pow.
  if (!(base > 0)) return 0;
  return exponent == 1 ? base : std::pow(base, exponent);
}

// Reads `count` numbers, or fills `defaults` when the entry is absent. False when the entry
// is present but not `count` numbers.
bool ReadFixed(QPDFObjectHandle dict, const char* key, int count, const float* defaults,
               float* out) {
  // An absent entry with defaults takes the defaults. With no defaults, the null object fails
  // ReadNumbers, so a required entry that is missing is refused, as is a present entry with the
  // wrong count.
  QPDFObjectHandle object = dict.getKey(key);
  if (object.isNull() && defaults != nullptr) {
    std::copy(defaults, defaults + count, out);
    return true;
  }
  std::vector<float> values;
  if (!ReadNumbers(object, &values) || values.size() != static_cast<size_t>(count)) {
    return false;
  }
  std::copy(values.begin(), values.end(), out);
  return true;
}

// The white point is required; its X and Z must be positive and Y is taken as 1.
bool ReadWhitePoint(QPDFObjectHandle dict, float* white) {
  if (!dict.isDictionary() || !ReadFixed(dict, "/WhitePoint", 3, nullptr, white)) return false;
  // Written as !(v > 0) so that NaN is refused too. Dividing by Y scales the point to Y = 1: [1.9
  // 2 2.18] becomes [0.95 1 1.09].
  if (!(white[0] > 0) || !(white[1] > 0) || !(white[2] > 0)) return false;
  white[0] /= white[1];
  white[2] /= white[1];
  white[1] = 1;
  return true;
}

// The inverse of the CIE lightness companding.
float LabInverse(float t) {
  // A cube above 6/29 and a line below it. At 6/29 both give (6/29)^3, since 3 times (6/29)^2
  // times 2/29 equals it, so the curve is continuous.
  return t > 6.0f / 29 ? t * t * t : 3 * (6.0f / 29) * (6.0f / 29) * (t - 4.0f / 29);
}

}  // namespace

// Each Bradford cone response is scaled by target over source, then adapt is the inverse times
// that scale times Bradford. matrix_ also folds in the XYZ to linear sRGB step, so Convert applies
// a single matrix; with white equal to kD65 the scale is the identity.
XyzToSrgb::XyzToSrgb(const float* white) {
  float source_cone[3];
  float target_cone[3];
  Apply(kBradford, white, source_cone);
  Apply(kBradford, kD65, target_cone);
  float scale[9] = {};
  for (int i = 0; i < 3; ++i) scale[4 * i] = target_cone[i] / source_cone[i];
  float adapt[9];
  float step[9];
  Multiply(scale, kBradford, step);
  Multiply(kBradfordInverse, step, adapt);
  Multiply(kXyzToLinearSrgb, adapt, matrix_);
}

void XyzToSrgb::Convert(float x, float y, float z, float* rgb) const {
  const float xyz[3] = {x, y, z};
  float linear[3];
  Apply(matrix_, xyz, linear);
  for (int i = 0; i < 3; ++i) rgb[i] = EncodeSrgb(linear[i]);
}

void XyzToSrgb::Convert8(float x, float y, float z, uint8_t* rgb) const {
  const float xyz[3] = {x, y, z};
  float linear[3];
  Apply(matrix_, xyz, linear);
  for (int i = 0; i < 3; ++i) rgb[i] = EncodeSrgb8(linear[i]);
}

std::shared_ptr<const ColorSpace> CalGraySpace::Parse(QPDFObjectHandle dict) {
  float white[3];
  if (!ReadWhitePoint(dict, white)) return nullptr;
  float gamma = 1;
  QPDFObjectHandle gamma_object = dict.getKey("/Gamma");
  // An absent Gamma means 1; a present one that is not a number, not positive or not finite
  // refuses the space.
  if (!gamma_object.isNull()) {
    if (!gamma_object.isNumber()) return nullptr;
    gamma = static_cast<float>(gamma_object.getNumericValue());
    if (!(gamma > 0) || !std::isfinite(gamma)) return nullptr;
  }
  return std::make_shared<CalGraySpace>(white, gamma);
}

void CalGraySpace::ToRGB(const float* in, float* rgb) const {
  // Only the upper end is clipped here; Power sends values at or below 0 to 0. a scales the white
  // point, so a = 1 gives the white point's own XYZ.
  const float a = Power(std::min(in[0], 1.0f), gamma_);
  to_srgb_.Convert(white_[0] * a, white_[1] * a, white_[2] * a, rgb);
}

void CalGraySpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    const float a = Power(std::min(in[i], 1.0f), gamma_);
    to_srgb_.Convert8(white_[0] * a, white_[1] * a, white_[2] * a, rgb_out + 3 * i);
  }
}

CalRGBSpace::CalRGBSpace(const float* white, const float* gamma, const float* matrix)
    : to_srgb_(white) {
  std::copy(gamma, gamma + 3, gamma_);
  std::copy(matrix, matrix + 9, matrix_);
  for (int c = 0; c < 3; ++c) {
    // Precomputes each component's gamma curve for the 256 values v / 255, so that ToRGBRow8 does
    // table lookups instead of pow.
    for (int v = 0; v < 256; ++v) linear8_[c][v] = Power(v / 255.0f, gamma_[c]);
  }
}

std::shared_ptr<const ColorSpace> CalRGBSpace::Parse(QPDFObjectHandle dict) {
  static constexpr float kUnitGamma[3] = {1, 1, 1};
  static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float white[3];
  float gamma[3];
  float matrix[9];
  if (!ReadWhitePoint(dict, white) || !ReadFixed(dict, "/Gamma", 3, kUnitGamma, gamma) ||
      !ReadFixed(dict, "/Matrix", 9, kIdentity, matrix)) {
    return nullptr;
  }
  for (float g : gamma) {
    if (!(g > 0)) return nullptr;
  }
  return std::make_shared<CalRGBSpace>(white, gamma, matrix);
}

void CalRGBSpace::ToXyz(float a, float b, float c, float* xyz) const {
  // The Matrix rows give the XYZ of the A, B and C components.
  xyz[0] = matrix_[0] * a + matrix_[3] * b + matrix_[6] * c;
  xyz[1] = matrix_[1] * a + matrix_[4] * b + matrix_[7] * c;
  xyz[2] = matrix_[2] * a + matrix_[5] * b + matrix_[8] * c;
}

void CalRGBSpace::ToRGB(const float* in, float* rgb) const {
  float xyz[3];
  ToXyz(Power(std::min(in[0], 1.0f), gamma_[0]), Power(std::min(in[1], 1.0f), gamma_[1]),
        Power(std::min(in[2], 1.0f), gamma_[2]), xyz);
  to_srgb_.Convert(xyz[0], xyz[1], xyz[2], rgb);
}

void CalRGBSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    const float* pixel = in + 3 * static_cast<size_t>(i);
    float xyz[3];
    ToXyz(Power(std::min(pixel[0], 1.0f), gamma_[0]), Power(std::min(pixel[1], 1.0f), gamma_[1]),
          Power(std::min(pixel[2], 1.0f), gamma_[2]), xyz);
    to_srgb_.Convert8(xyz[0], xyz[1], xyz[2], rgb_out + 3 * i);
  }
}

void CalRGBSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    const uint8_t* pixel = in + 3 * static_cast<size_t>(i);
    float xyz[3];
    ToXyz(linear8_[0][pixel[0]], linear8_[1][pixel[1]], linear8_[2][pixel[2]], xyz);
    to_srgb_.Convert8(xyz[0], xyz[1], xyz[2], rgb_out + 3 * i);
  }
}

LabSpace::LabSpace(const float* white, const float* range) : to_srgb_(white) {
  std::copy(white, white + 3, white_);
  std::copy(range, range + 4, range_);
}

std::shared_ptr<const ColorSpace> LabSpace::Parse(QPDFObjectHandle dict) {
  static constexpr float kDefaultRange[4] = {-100, 100, -100, 100};
  float white[3];
  float range[4];
  if (!ReadWhitePoint(dict, white) || !ReadFixed(dict, "/Range", 4, kDefaultRange, range)) {
    return nullptr;
  }
  // Reversed a or b ranges are refused; equal bounds are allowed and pin that component.
  if (range[0] > range[1] || range[2] > range[3]) return nullptr;
  return std::make_shared<LabSpace>(white, range);
}

void LabSpace::ToXyz(const float* lab, float* xyz) const {
  // A NaN fails v >= low and becomes low. L is clipped to 0..100, and a and b to the Range.
  auto clamp = [](float v, float low, float high) { return v >= low ? std::min(v, high) : low; };
  const float l = clamp(lab[0], 0, 100);
  const float a = clamp(lab[1], range_[0], range_[1]);
  const float b = clamp(lab[2], range_[2], range_[3]);
  // L 100 with a and b at 0 gives fx = fy = fz = 1, and so the white point itself.
  const float fy = (l + 16) / 116;
  const float fx = fy + a / 500;
  const float fz = fy - b / 200;
  xyz[0] = white_[0] * LabInverse(fx);
  xyz[1] = white_[1] * LabInverse(fy);
  xyz[2] = white_[2] * LabInverse(fz);
}

void LabSpace::ToRGB(const float* in, float* rgb) const {
  float xyz[3];
  ToXyz(in, xyz);
  to_srgb_.Convert(xyz[0], xyz[1], xyz[2], rgb);
}

void LabSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  for (int i = 0; i < count; ++i) {
    float xyz[3];
    ToXyz(in + 3 * static_cast<size_t>(i), xyz);
    to_srgb_.Convert8(xyz[0], xyz[1], xyz[2], rgb_out + 3 * i);
  }
}

void LabSpace::InitialColor(float* out) const {
  out[0] = 0;
  // a and b start at 0, pulled into the Range: with Range [10 50 -100 100] the initial a is 10.
  out[1] = std::clamp(0.0f, range_[0], range_[1]);
  out[2] = std::clamp(0.0f, range_[2], range_[3]);
}

void LabSpace::DefaultDecode(int i, int bits_per_component, float* low, float* high) const {
  if (i == 0) {
    *low = 0;
    *high = 100;
    return;
  }
  // Component 0 decodes over L's 0..100, component 1 over range_[0..1] and any other component
  // over range_[2..3].
  const int k = i == 1 ? 0 : 2;
  *low = range_[k];
  *high = range_[k + 1];
}

}  // namespace engine::color
