// Box reduction of packed one-bit rows by counting bits.
#include "engine/image/bilevel_reducer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine::image {
namespace {

constexpr std::array<uint8_t, 256> kBitCounts = [] {
  std::array<uint8_t, 256> counts{};
  for (int i = 1; i < 256; ++i) counts[i] = static_cast<uint8_t>((i & 1) + counts[i / 2]);
  return counts;
}();

// The set bits among bits [begin, end) of `row`.
uint32_t CountBits(const uint8_t* row, int begin, int end) {
  const int first = begin >> 3;
  const int last = (end - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (begin & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((end - 1) & 7)));
  if (first == last) return kBitCounts[row[first] & head & tail];
  uint32_t count = kBitCounts[row[first] & head] + kBitCounts[row[last] & tail];
  for (int i = first + 1; i < last; ++i) count += kBitCounts[row[i]];
  return count;
}

// Boxes of at most this many pixels take their pixel from a table per count of set bits.
constexpr uint64_t kMaxBlendTable = 4096;

}  // namespace

BilevelReducer::BilevelReducer(int source_width, int source_height, int channels, int factor_x,
                               int factor_y, const uint8_t* zero, const uint8_t* one)
    : source_width_(source_width),
      source_height_(source_height),
      factor_x_(std::max(factor_x, 1)),
      factor_y_(std::max(factor_y, 1)) {
  channels = std::clamp(channels, 1, 4);
  std::copy_n(zero, channels, zero_);
  std::copy_n(one, channels, one_);
  plane_.width = (source_width + factor_x_ - 1) / factor_x_;
  plane_.height = (source_height + factor_y_ - 1) / factor_y_;
  plane_.channels = channels;
  plane_.data.assign(static_cast<size_t>(plane_.width) * plane_.height * channels, 0);
  ones_.assign(plane_.width, 0);
  const uint64_t box = static_cast<uint64_t>(factor_x_) * factor_y_;
  if (box == 1) {
    // Unreduced pixels stay as they are, colour under zero alpha included.
    blends_.assign(zero_, zero_ + channels);
    blends_.insert(blends_.end(), one_, one_ + channels);
  } else if (box <= kMaxBlendTable) {
    blends_.resize((box + 1) * channels);
    for (uint64_t n1 = 0; n1 <= box; ++n1) Blend(box - n1, n1, &blends_[n1 * channels]);
  }
  if (8 % factor_x_ == 0 && box <= 255) {
    // Each byte holds whole boxes' columns: one table look-up and one add per byte.
    const int groups = 8 / factor_x_;
    for (int byte = 0; byte < 256; ++byte) {
      uint64_t counts = 0;
      for (int g = 0; g < groups; ++g) {
        const int group_bits = (byte >> (8 - factor_x_ * (g + 1))) & ((1 << factor_x_) - 1);
        counts |= static_cast<uint64_t>(kBitCounts[group_bits]) << (8 * g);
      }
      group_counts_[byte] = counts;
    }
    byte_counts_.assign((static_cast<size_t>(source_width_) + 7) / 8, 0);
    // Room for every group of the last byte, past the last column.
    ones_.resize(byte_counts_.size() * groups);
  }
}

void BilevelReducer::Row(const uint8_t* bits) {
  if (source_row_ >= source_height_) return;
  ++source_row_;
  if (!byte_counts_.empty()) {
    const size_t last = byte_counts_.size() - 1;
    for (size_t i = 0; i < last; ++i) byte_counts_[i] += group_counts_[bits[i]];
    // Padding bits after the last sample must not count.
    const uint8_t tail = static_cast<uint8_t>(0xFF << (last * 8 + 8 - source_width_));
    byte_counts_[last] += group_counts_[bits[last] & tail];
  } else {
    for (int x = 0, begin = 0; x < plane_.width; ++x, begin += factor_x_) {
      ones_[x] += CountBits(bits, begin, std::min(begin + factor_x_, source_width_));
    }
  }
  if (++rows_in_block_ == factor_y_) Emit();
}

// The average of n0 pixels of `zero_` and n1 of `one_`, rounded as BoxReducer rounds it.
void BilevelReducer::Blend(uint64_t n0, uint64_t n1, uint8_t* out) const {
  const uint64_t count = n0 + n1;
  if (plane_.channels != 4) {
    for (int c = 0; c < plane_.channels; ++c) {
      out[c] = static_cast<uint8_t>((n0 * zero_[c] + n1 * one_[c] + count / 2) / count);
    }
    return;
  }
  const uint64_t alpha = n0 * zero_[3] + n1 * one_[3];
  for (int c = 0; c < 3; ++c) {
    const uint64_t sum = n0 * zero_[3] * zero_[c] + n1 * one_[3] * one_[c];
    out[c] = alpha ? static_cast<uint8_t>((sum + alpha / 2) / alpha) : 0;
  }
  out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
}

void BilevelReducer::Emit() {
  if (rows_in_block_ == 0 || out_row_ >= plane_.height) return;
  if (!byte_counts_.empty()) {
    const int groups = 8 / factor_x_;
    uint64_t* ones = ones_.data();
    for (uint64_t& counts : byte_counts_) {
      for (int g = 0; g < groups; ++g) *ones++ = (counts >> (8 * g)) & 0xFF;
      counts = 0;
    }
  }
  const int channels = plane_.channels;
  uint8_t* out = plane_.row(out_row_++);
  int x = 0;
  // Whole boxes take their pixel from the table.
  if (rows_in_block_ == factor_y_ && !blends_.empty()) {
    const int whole = source_width_ / factor_x_;
    const uint8_t* blends = blends_.data();
    const uint64_t* ones = ones_.data();
    if (channels == 4) {
      for (; x < whole; ++x, out += 4) std::memcpy(out, blends + ones[x] * 4, 4);
    } else {
      for (; x < whole; ++x, out += channels) {
        std::copy_n(blends + ones[x] * channels, channels, out);
      }
    }
  }
  for (; x < plane_.width; ++x, out += channels) {
    const int columns = std::min(factor_x_, source_width_ - x * factor_x_);
    const uint64_t count = static_cast<uint64_t>(columns) * rows_in_block_;
    Blend(count - ones_[x], ones_[x], out);
  }
  // Packed counts are unpacked over the old counts; only counts added up need clearing.
  if (byte_counts_.empty()) std::fill(ones_.begin(), ones_.end(), 0);
  rows_in_block_ = 0;
}

Plane BilevelReducer::Finish() {
  Emit();
  return std::move(plane_);
}

}  // namespace engine::image
