// Conversion of packed image samples into 8-bit pixels.
#include "engine/image/sample_converter.h"

#include <algorithm>
#include <cstring>

namespace engine::image {
namespace {

uint8_t ToByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

}  // namespace

SampleConverter::SampleConverter(const SampleFormat& format,
                                 std::shared_ptr<const color::ColorSpace> space,
                                 const std::vector<float>& decode,
                                 const std::vector<int>& color_key, BoxReducer* out)
    : format_(format),
      space_(std::move(space)),
      decode_(decode),
      color_key_(color_key),
      out_(out),
      out_channels_(4) {
  pixels_.resize(static_cast<size_t>(format_.width) * 4);
  if (format_.components == 1 && format_.bits <= 8) {
    BuildTable();
    return;
  }
  rgb8_copy_ = format_.bits == 8 && format_.components == 3 && color_key_.empty() &&
               space_->family() == color::Family::kDeviceRGB && decode_[0] == 0 &&
               decode_[1] == 1 && decode_[2] == 0 && decode_[3] == 1 && decode_[4] == 0 &&
               decode_[5] == 1;
  values_.resize(format_.components);
}

SampleConverter::SampleConverter(const SampleFormat& format, float decode_low, float decode_high,
                                 bool invert, BoxReducer* out)
    : format_(format),
      decode_{decode_low, decode_high},
      mask_(true),
      invert_(invert),
      out_(out),
      out_channels_(1) {
  pixels_.resize(static_cast<size_t>(format_.width));
  if (format_.bits <= 8) BuildTable();
}

void SampleConverter::BuildTable() {
  const int count = 1 << format_.bits;
  const float max_value = static_cast<float>(count - 1);
  table_.resize(static_cast<size_t>(count) * out_channels_);
  for (int v = 0; v < count; ++v) {
    float value = decode_[0] + v * (decode_[1] - decode_[0]) / max_value;
    uint8_t* entry = &table_[static_cast<size_t>(v) * out_channels_];
    if (mask_) {
      float level = std::clamp(value, 0.0f, 1.0f);
      entry[0] = ToByte(invert_ ? 1.0f - level : level);
      continue;
    }
    float rgb[3];
    space_->ToRGB(&value, rgb);
    entry[0] = ToByte(rgb[0]);
    entry[1] = ToByte(rgb[1]);
    entry[2] = ToByte(rgb[2]);
    bool keyed = !color_key_.empty() && v >= color_key_[0] && v <= color_key_[1];
    entry[3] = keyed ? 0 : 255;
  }
}

uint32_t SampleConverter::Sample(const uint8_t* row, size_t index) const {
  switch (format_.bits) {
    case 1:
      return (row[index >> 3] >> (7 - (index & 7))) & 1;
    case 2:
      return (row[index >> 2] >> (6 - 2 * (index & 3))) & 3;
    case 4:
      return (row[index >> 1] >> (4 - 4 * (index & 1))) & 15;
    case 8:
      return row[index];
    default:
      return (static_cast<uint32_t>(row[2 * index]) << 8) | row[2 * index + 1];
  }
}

void SampleConverter::Row(const uint8_t* samples) {
  const int width = format_.width;
  if (!table_.empty()) {
    uint8_t* out = pixels_.data();
    for (int x = 0; x < width; ++x, out += out_channels_) {
      const uint8_t* entry = &table_[static_cast<size_t>(Sample(samples, x)) * out_channels_];
      std::memcpy(out, entry, out_channels_);
    }
  } else if (rgb8_copy_) {
    uint8_t* out = pixels_.data();
    for (int x = 0; x < width; ++x, out += 4, samples += 3) {
      out[0] = samples[0];
      out[1] = samples[1];
      out[2] = samples[2];
      out[3] = 255;
    }
  } else if (mask_) {
    const float max_value = static_cast<float>((1u << format_.bits) - 1);
    for (int x = 0; x < width; ++x) {
      float value = decode_[0] + Sample(samples, x) * (decode_[1] - decode_[0]) / max_value;
      float level = std::clamp(value, 0.0f, 1.0f);
      pixels_[x] = ToByte(invert_ ? 1.0f - level : level);
    }
  } else {
    ConvertGeneral(samples);
  }
  out_->Row(pixels_.data());
}

void SampleConverter::ConvertGeneral(const uint8_t* samples) {
  const int components = format_.components;
  const float max_value = static_cast<float>((1u << format_.bits) - 1);
  uint32_t raw[color::kMaxComponents];
  uint32_t last[color::kMaxComponents];
  uint8_t last_rgb[3] = {0, 0, 0};
  bool have_last = false;
  size_t index = 0;
  uint8_t* out = pixels_.data();
  for (int x = 0; x < format_.width; ++x, out += 4) {
    bool keyed = !color_key_.empty();
    for (int c = 0; c < components; ++c) {
      raw[c] = Sample(samples, index++);
      if (keyed && (static_cast<int>(raw[c]) < color_key_[2 * c] ||
                    static_cast<int>(raw[c]) > color_key_[2 * c + 1])) {
        keyed = false;
      }
    }
    out[3] = keyed ? 0 : 255;
    if (have_last && std::equal(raw, raw + components, last)) {
      std::memcpy(out, last_rgb, 3);
      continue;
    }
    for (int c = 0; c < components; ++c) {
      values_[c] = decode_[2 * c] + raw[c] * (decode_[2 * c + 1] - decode_[2 * c]) / max_value;
    }
    float rgb[3];
    space_->ToRGB(values_.data(), rgb);
    out[0] = ToByte(rgb[0]);
    out[1] = ToByte(rgb[1]);
    out[2] = ToByte(rgb[2]);
    std::copy(raw, raw + components, last);
    std::memcpy(last_rgb, out, 3);
    have_last = true;
  }
}

}  // namespace engine::image
