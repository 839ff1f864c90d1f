// MQ arithmetic decoding for JBIG2 (ITU-T T.88 annex E) and the integer procedures of
// annex A.
#include "engine/image/jbig2_arithmetic.h"

namespace engine::image {
MqDecoder::MqDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {
  c_ = static_cast<uint32_t>(Byte(0)) << 16;
  ByteIn();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

void MqDecoder::ByteIn() {
  if (Byte(position_) == 0xFF) {
    if (Byte(position_ + 1) > 0x8F) {
      // A marker, or the end of the data: feed ones without moving on. Either way the data
      // has ended, so this counts towards exhaustion.
      ++overrun_;
      c_ += 0xFF00;
      ct_ = 8;
    } else {
      ++position_;
      c_ += static_cast<uint32_t>(Byte(position_)) << 9;
      ct_ = 7;
    }
  } else {
    ++position_;
    c_ += static_cast<uint32_t>(Byte(position_)) << 8;
    ct_ = 8;
  }
}

bool IntegerDecoder::Decode(MqDecoder* decoder, int32_t* value) {
  uint32_t prev = 1;
  auto bit = [&]() {
    int b = decoder->DecodeBit(&contexts_[prev]);
    prev = prev < 256 ? (prev << 1) | b : (((prev << 1) | b) & 511) | 256;
    return b;
  };
  auto bits = [&](int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | bit();
    return v;
  };
  const int sign = bit();
  uint32_t magnitude;
  if (!bit()) {
    magnitude = bits(2);
  } else if (!bit()) {
    magnitude = bits(4) + 4;
  } else if (!bit()) {
    magnitude = bits(6) + 20;
  } else if (!bit()) {
    magnitude = bits(8) + 84;
  } else if (!bit()) {
    magnitude = bits(12) + 340;
  } else {
    magnitude = bits(32) + 4436;
  }
  if (sign && magnitude == 0) return false;
  if (magnitude > 0x7FFFFFFF) magnitude = 0x7FFFFFFF;
  *value = sign ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

uint32_t SymbolIdDecoder::Decode(MqDecoder* decoder) {
  uint32_t prev = 1;
  for (int i = 0; i < code_length_; ++i) {
    prev = (prev << 1) | decoder->DecodeBit(&contexts_[prev]);
  }
  return prev - (1u << code_length_);
}

}  // namespace engine::image
