// Type 0 functions.
#include "engine/color/sampled_function.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/color/stream_bytes.h"

namespace engine::color {

namespace {

// Interpolation runs over at most this many inputs; inputs beyond them take the nearest
// grid point, so a call costs at most 2^kMaxInterpolated grid lookups.
constexpr int kMaxInterpolated = 8;

}  // namespace

// Reads Size, BitsPerSample, Encode and Decode, charges the table to `parse`, then unpacks every
// sample into a float.
std::unique_ptr<SampledFunction> SampledFunction::Parse(QPDFObjectHandle stream,
                                                        FunctionParse* parse) {
  QPDFObjectHandle dict = stream.getDict();
  auto function = std::make_unique<SampledFunction>();
  if (!function->ReadBounds(dict, true)) return nullptr;
  const int m = function->inputs();
  const int n = function->outputs();

  QPDFObjectHandle size = dict.getKey("/Size");
  if (!size.isArray() || size.getArrayNItems() != m) return nullptr;
  size_t points = 1;
  for (int i = 0; i < m; ++i) {
    QPDFObjectHandle item = size.getArrayItem(i);
    if (!item.isInteger()) return nullptr;
    const long long value = item.getIntValue();
    if (value < 1 || static_cast<size_t>(value) > kMaxSampleValues) return nullptr;
    points *= static_cast<size_t>(value);
    // Checked after each factor: the running product stays at most 2^20 and each factor at most
    // 2^20, so the multiplication cannot overflow.
    if (points * n > kMaxSampleValues) return nullptr;
    function->size_.push_back(static_cast<int>(value));
  }

  QPDFObjectHandle bits_object = dict.getKey("/BitsPerSample");
  if (!bits_object.isInteger()) return nullptr;
  const long long bits = bits_object.getIntValue();
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12 && bits != 16 && bits != 24 &&
      bits != 32) {
    return nullptr;
  }

  QPDFObjectHandle encode = dict.getKey("/Encode");
  if (encode.isNull()) {
    // The default Encode maps each input's domain onto its whole grid, [0, Size - 1].
    for (int i = 0; i < m; ++i) {
      function->encode_.push_back(0);
      function->encode_.push_back(static_cast<float>(function->size_[i] - 1));
    }
  } else if (!ReadNumbers(encode, &function->encode_) ||
             function->encode_.size() != 2 * static_cast<size_t>(m)) {
    return nullptr;
  }
  QPDFObjectHandle decode = dict.getKey("/Decode");
  if (decode.isNull()) {
    function->decode_ = function->range();
  } else if (!ReadNumbers(decode, &function->decode_) ||
             function->decode_.size() != 2 * static_cast<size_t>(n)) {
    return nullptr;
  }

  const size_t values = points * n;
  if (!parse->Take(values * sizeof(float))) return nullptr;
  // Rounded up to whole bytes: three 12-bit samples take 36 bits, so 5 bytes.
  const size_t bytes = (values * bits + 7) / 8;
  const std::string data = ReadStreamBytes(stream, bytes);
  function->samples_.resize(values, 0.0f);
  const double max_value = std::ldexp(1.0, static_cast<int>(bits)) - 1;
  const size_t available_bits = data.size() * 8;
  for (size_t v = 0; v < values; ++v) {
    const size_t bit = v * bits;
    // Samples beyond the stream's data keep their 0.
    if (bit + bits > available_bits) break;
    uint64_t raw = 0;
    // Whole-byte widths are read big-endian a byte at a time; other widths are read bit by bit,
    // most significant first, so with 4 bits sample 1 is the low half of byte 0.
    if (bits % 8 == 0) {
      for (size_t b = bit / 8; b < (bit + bits) / 8; ++b) {
        raw = (raw << 8) | static_cast<uint8_t>(data[b]);
      }
    } else {
      for (size_t b = bit; b < bit + bits; ++b) {
        raw = (raw << 1) | ((static_cast<uint8_t>(data[b / 8]) >> (7 - b % 8)) & 1);
      }
    }
    // Scaled by the largest code: with 8 bits, 255 gives 1.0 and 128 about 0.502.
    function->samples_[v] = static_cast<float>(raw / max_value);
  }
  return function;
}

void SampledFunction::Evaluate(const float* in, float* out) const {
  const int m = inputs();
  const int n = outputs();
  // Per input: the lower grid index, the interpolation weight of the upper one, and the
  // distance between consecutive grid points in the table.
  int index[kMaxFunctionArity];
  float weight[kMaxFunctionArity];
  size_t stride[kMaxFunctionArity];
  size_t step = n;
  int interpolated[kMaxInterpolated];
  int interpolated_count = 0;
  size_t base = 0;
  for (int i = 0; i < m; ++i) {
    const float d0 = domain()[2 * i];
    const float d1 = domain()[2 * i + 1];
    float e = encode_[2 * i];
    // A domain of zero width leaves the input at the start of its Encode range.
    if (d1 > d0) e += (in[i] - d0) * (encode_[2 * i + 1] - encode_[2 * i]) / (d1 - d0);
    const float last = static_cast<float>(size_[i] - 1);
    e = std::clamp(std::isfinite(e) ? e : 0.0f, 0.0f, last);
    // Size 5 and e = 2.25 give index 2 with weight 0.25; at e = 4 the min keeps the index at 4
    // with weight 0.
    index[i] = std::min(static_cast<int>(e), size_[i] - 1);
    weight[i] = e - index[i];
    stride[i] = step;
    step *= size_[i];
    // Once eight inputs are interpolated, later inputs round to the nearer grid point; a weight
    // above 0 means e is below the last point, so index + 1 stays in the grid.
    if (weight[i] > 0 && interpolated_count < kMaxInterpolated) {
      interpolated[interpolated_count++] = i;
    } else if (weight[i] >= 0.5f) {
      ++index[i];
    }
    base += index[i] * stride[i];
  }
  for (int j = 0; j < n; ++j) {
    float sum = 0;
    // Each bit of `corner` picks the lower or upper point of one interpolated input: for one input
    // with weight 0.25 the sum is 0.75 times the lower sample plus 0.25 times the upper.
    for (int corner = 0; corner < (1 << interpolated_count); ++corner) {
      size_t offset = base;
      float w = 1;
      for (int b = 0; b < interpolated_count; ++b) {
        const int i = interpolated[b];
        if (corner & (1 << b)) {
          offset += stride[i];
          w *= weight[i];
        } else {
          w *= 1 - weight[i];
        }
      }
      sum += w * samples_[offset + j];
    }
    const float d0 = decode_[2 * j];
    const float d1 = decode_[2 * j + 1];
    // Maps the interpolated [0, 1] value onto this output's Decode range.
    out[j] = d0 + sum * (d1 - d0);
  }
}

}  // namespace engine::color
