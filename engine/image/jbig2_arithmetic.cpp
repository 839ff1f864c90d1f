// MQ arithmetic decoding for JBIG2 (ITU-T T.88 annex E) and the integer procedures of
// annex A.
#include "engine/image/jbig2_arithmetic.h"

namespace engine::image {
namespace {

struct Probability {
  uint16_t qe;
  uint8_t next_mps;
  uint8_t next_lps;
  uint8_t swap;
};

// Table E.1: probability estimates and state transitions.
constexpr Probability kProbabilities[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

}  // namespace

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

int MqDecoder::DecodeBit(MqContext* context) {
  const Probability& p = kProbabilities[context->index];
  const uint32_t qe = p.qe;
  int bit;
  a_ -= qe;
  if ((c_ >> 16) < qe) {
    // The less probable path, unless the intervals swapped.
    if (a_ < qe) {
      bit = context->mps;
      context->index = p.next_mps;
    } else {
      bit = 1 - context->mps;
      if (p.swap) context->mps = static_cast<uint8_t>(1 - context->mps);
      context->index = p.next_lps;
    }
    a_ = qe;
  } else {
    c_ -= qe << 16;
    if (a_ & 0x8000) return context->mps;
    if (a_ < qe) {
      bit = 1 - context->mps;
      if (p.swap) context->mps = static_cast<uint8_t>(1 - context->mps);
      context->index = p.next_lps;
    } else {
      bit = context->mps;
      context->index = p.next_mps;
    }
  }
  do {
    if (ct_ == 0) ByteIn();
    a_ <<= 1;
    c_ <<= 1;
    --ct_;
  } while ((a_ & 0x8000) == 0);
  return bit;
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
