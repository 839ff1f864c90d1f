// Conversion of packed image samples into 8-bit pixels.
#include "engine/image/sample_converter.h"

#include <algorithm>
#include <cstring>

namespace engine::image {

// Produces RGBA rows. A single component of at most 8 bits goes through a per-value table;
// otherwise 8-bit data whose Decode is the default is converted from raw bytes, and anything else
// is decoded to floats.
SampleConverter::SampleConverter(const SampleFormat& format,
                                 std::shared_ptr<const color::ColorSpace> space,
                                 const std::vector<float>& decode,
                                 const std::vector<int>& color_key, RowSink* out)
    : format_(format),
      space_(std::move(space)),
      decode_(decode),
      color_key_(color_key),
      out_(out),
      out_channels_(4) {
  pixels_.resize(static_cast<size_t>(format_.width) * 4);
  if (format_.components == 1 && format_.bits <= 8) {
    table_ = ColorTable(format_.bits, *space_, decode_, color_key_);
    return;
  }
  row8_ = format_.bits == 8;
  // Any component whose Decode differs from the space's default turns off the raw-byte path.
  for (int c = 0; c < format_.components && row8_; ++c) {
    float low;
    float high;
    space_->DefaultDecode(c, 8, &low, &high);
    row8_ = decode_[2 * c] == low && decode_[2 * c + 1] == high;
  }
  rgb_.resize(static_cast<size_t>(format_.width) * 3);
  if (!row8_) values_.resize(static_cast<size_t>(format_.width) * format_.components);
}

// Produces one-channel coverage rows; at most 8 bits uses a table, wider samples go through the
// per-sample loop in Row.
SampleConverter::SampleConverter(const SampleFormat& format, float decode_low, float decode_high,
                                 bool invert, RowSink* out)
    : format_(format),
      decode_{decode_low, decode_high},
      mask_(true),
      invert_(invert),
      out_(out),
      out_channels_(1) {
  pixels_.resize(static_cast<size_t>(format_.width));
  if (format_.bits <= 8) table_ = MaskTable(format_.bits, decode_low, decode_high, invert);
}

namespace {

// The level of sample value `v` of `bits` bits through the Decode range `low` to `high`.
float DecodedValue(uint32_t v, int bits, float low, float high) {
  // For example, bits 4, low 0, high 1 and v 5 give 5/15 = 0.333; low above high inverts the ramp.
  return low + v * (high - low) / static_cast<float>((1u << bits) - 1);
}

}  // namespace

// Builds 2^bits RGBA entries. Alpha is 0 where the raw value lies within
// color_key[0]..color_key[1] inclusive; the key is compared against raw samples, never decoded
// ones.
std::vector<uint8_t> ColorTable(int bits, const color::ColorSpace& space,
                                const std::vector<float>& decode,
                                const std::vector<int>& color_key) {
  const uint32_t count = 1u << bits;
  std::vector<uint8_t> table(count * 4);
  for (uint32_t v = 0; v < count; ++v) {
    float value = DecodedValue(v, bits, decode[0], decode[1]);
    float rgb[3];
    space.ToRGB(&value, rgb);
    uint8_t* entry = &table[v * 4];
    entry[0] = color::UnitToByte(rgb[0]);
    entry[1] = color::UnitToByte(rgb[1]);
    entry[2] = color::UnitToByte(rgb[2]);
    const int raw = static_cast<int>(v);
    const bool keyed = !color_key.empty() && raw >= color_key[0] && raw <= color_key[1];
    entry[3] = keyed ? 0 : 255;
  }
  return table;
}

std::vector<uint8_t> MaskTable(int bits, float decode_low, float decode_high, bool invert) {
  const uint32_t count = 1u << bits;
  std::vector<uint8_t> table(count);
  for (uint32_t v = 0; v < count; ++v) {
    float level = std::clamp(DecodedValue(v, bits, decode_low, decode_high), 0.0f, 1.0f);
    table[v] = color::UnitToByte(invert ? 1.0f - level : level);
  }
  return table;
}

namespace {

// Sample `index` of a row packed at `bits` bits a sample (16: two bytes, high first).
template <int bits>
uint32_t SampleAt(const uint8_t* row, size_t index) {
  if constexpr (bits == 8) {
    return row[index];
  } else if constexpr (bits == 16) {
    return (static_cast<uint32_t>(row[2 * index]) << 8) | row[2 * index + 1];
  } else {
    constexpr int per_byte = 8 / bits;
    // Samples are packed high bits first; for example, at 2 bits, index 5 is in byte 1 at shift
    // (4-1-1)*2 = 4.
    const int shift = (per_byte - 1 - static_cast<int>(index % per_byte)) * bits;
    return (row[index / per_byte] >> shift) & ((1u << bits) - 1);
  }
}

// Looks each sample of a row up in `table`, whose entries are `channels` bytes long.
// Samples narrower than a byte are taken a whole byte at a time, the rest one by one.
template <int bits, int channels>
void LookUpRow(const uint8_t* samples, int width, const uint8_t* table, uint8_t* out) {
  int x = 0;
  if constexpr (bits < 8) {
    constexpr int per_byte = 8 / bits;
    constexpr uint32_t mask = (1u << bits) - 1;
    // Whole bytes are unpacked in one step; a trailing part byte, for example 3 samples of 2 bits
    // when the width is 11, goes through SampleAt.
    for (; x + per_byte <= width; x += per_byte) {
      const uint32_t byte = samples[x / per_byte];
      for (int shift = 8 - bits; shift >= 0; shift -= bits, out += channels) {
        std::memcpy(out, table + ((byte >> shift) & mask) * channels, channels);
      }
    }
  }
  for (; x < width; ++x, out += channels) {
    std::memcpy(out, table + SampleAt<bits>(samples, x) * channels, channels);
  }
}

// Widths other than 1, 2 and 4 are looked up as whole bytes.
template <int channels>
void LookUpRow(int bits, const uint8_t* samples, int width, const uint8_t* table, uint8_t* out) {
  switch (bits) {
    case 1:
      return LookUpRow<1, channels>(samples, width, table, out);
    case 2:
      return LookUpRow<2, channels>(samples, width, table, out);
    case 4:
      return LookUpRow<4, channels>(samples, width, table, out);
    default:
      return LookUpRow<8, channels>(samples, width, table, out);
  }
}

}  // namespace

// Widths other than 1, 2, 4 and 8 are read as 16-bit samples.
uint32_t SampleConverter::Sample(const uint8_t* row, size_t index) const {
  switch (format_.bits) {
    case 1:
      return SampleAt<1>(row, index);
    case 2:
      return SampleAt<2>(row, index);
    case 4:
      return SampleAt<4>(row, index);
    case 8:
      return SampleAt<8>(row, index);
    default:
      return SampleAt<16>(row, index);
  }
}

// Exactly one path fills `pixels_` (table lookup, mask levels or general colour), and the result
// goes to `out_`, which sees the buffer reused on the next call.
void SampleConverter::Row(const uint8_t* samples) {
  const int width = format_.width;
  if (!table_.empty()) {
    if (out_channels_ == 4) {
      LookUpRow<4>(format_.bits, samples, width, table_.data(), pixels_.data());
    } else {
      LookUpRow<1>(format_.bits, samples, width, table_.data(), pixels_.data());
    }
  } else if (mask_) {
    for (int x = 0; x < width; ++x) {
      float level = std::clamp(
          DecodedValue(Sample(samples, x), format_.bits, decode_[0], decode_[1]), 0.0f, 1.0f);
      pixels_[x] = color::UnitToByte(invert_ ? 1.0f - level : level);
    }
  } else {
    ConvertGeneral(samples);
  }
  out_->Row(pixels_.data());
}

void SampleConverter::ConvertGeneral(const uint8_t* samples) {
  const int components = format_.components;
  const int width = format_.width;
  if (row8_) {
    space_->ToRGBRow8(samples, width, rgb_.data());
  } else {
    size_t index = 0;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c, ++index) {
        // `index` runs over every component of every pixel, which matches how the samples are
        // packed in the row.
        values_[index] =
            DecodedValue(Sample(samples, index), format_.bits, decode_[2 * c], decode_[2 * c + 1]);
      }
    }
    space_->ToRGBRow(values_.data(), width, rgb_.data());
  }
  uint8_t* out = pixels_.data();
  const uint8_t* rgb = rgb_.data();
  for (int x = 0; x < width; ++x, out += 4, rgb += 3) {
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    out[3] = 255;
  }
  if (color_key_.empty()) return;
  // Pixels whose every component lies in its key range are transparent.
  size_t index = 0;
  for (int x = 0; x < width; ++x) {
    bool keyed = true;
    for (int c = 0; c < components; ++c, ++index) {
      // Once a component falls outside its key range, the remaining ones are not tested, but
      // `index` still advances so that the next pixel starts at its first component.
      if (!keyed) continue;
      const int raw = static_cast<int>(Sample(samples, index));
      keyed = raw >= color_key_[2 * c] && raw <= color_key_[2 * c + 1];
    }
    if (keyed) pixels_[static_cast<size_t>(x) * 4 + 3] = 0;
  }
}

}  // namespace engine::image
