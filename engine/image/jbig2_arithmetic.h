// The JBIG2 arithmetic (MQ) decoder with its adaptive contexts, and the arithmetic integer
// and symbol-ID decoding procedures built on it (ITU-T T.88 annexes A and E).
#ifndef ENGINE_IMAGE_JBIG2_ARITHMETIC_H_
#define ENGINE_IMAGE_JBIG2_ARITHMETIC_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::image {

// An adaptive probability state: the index into the probability table and the more
// probable symbol.
struct MqContext {
  uint8_t index = 0;
  uint8_t mps = 0;
};

// A state of the probability table: its estimate of the less probable symbol, the states
// that follow either symbol, and whether the less probable one swaps the symbols.
struct MqProbability {
  uint16_t qe;
  uint8_t next_mps;
  uint8_t next_lps;
  uint8_t swap;
};

// Table E.1: probability estimates and state transitions.
inline constexpr MqProbability kMqProbabilities[47] = {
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

class MqDecoder {
 public:
  // Decodes from `data`; bytes past the end read as 0xFF.
  MqDecoder(const uint8_t* data, size_t size);

  // Inline: generic region decoding calls it once per pixel.
  int DecodeBit(MqContext* context);
  // Decodes up to `count` bits of `context` at once, as many as come out as its more
  // probable symbol without the interval needing renormalising (the context's state stays
  // as it is for those), and returns how many. Blank runs of a page decode so in one step.
  int SkipMoreProbable(const MqContext& context, int count);
  // Whether decoding has run well past the end of the data (only ones are fed then).
  bool exhausted() const { return overrun_ > 64; }

 private:
  uint8_t Byte(size_t index) const { return index < size_ ? data_[index] : 0xFF; }
  void ByteIn();

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  uint32_t c_ = 0;
  uint32_t a_ = 0;
  int ct_ = 0;
  int overrun_ = 0;
};

inline int MqDecoder::DecodeBit(MqContext* context) {
  const MqProbability& p = kMqProbabilities[context->index];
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

inline int MqDecoder::SkipMoreProbable(const MqContext& context, int count) {
  // Each such bit takes qe off both the interval and the code register's high half; the
  // last one must leave the interval at least 0x8000 and the register at least qe above 0.
  if (count <= 0) return 0;
  // The division is needed only when the room ends the run first.
  const uint64_t qe = kMqProbabilities[context.index].qe;
  const uint64_t room = std::min(a_ - 0x8000, c_ >> 16);
  const uint64_t taken = room >= qe * static_cast<uint64_t>(count) ? count : room / qe;
  a_ -= static_cast<uint32_t>(taken * qe);
  c_ -= static_cast<uint32_t>(taken * qe) << 16;
  return static_cast<int>(taken);
}

// The integer decoding procedure (IAx): one per kind of value, each with its 512 contexts.
class IntegerDecoder {
 public:
  IntegerDecoder() : contexts_(512) {}
  // Returns false for the out-of-band value.
  bool Decode(MqDecoder* decoder, int32_t* value);

 private:
  std::vector<MqContext> contexts_;
};

// The symbol ID decoding procedure (IAID) for codes of `code_length` bits.
class SymbolIdDecoder {
 public:
  explicit SymbolIdDecoder(int code_length)
      : code_length_(code_length), contexts_(size_t{2} << code_length) {}
  uint32_t Decode(MqDecoder* decoder);
  int code_length() const { return code_length_; }

 private:
  int code_length_;
  std::vector<MqContext> contexts_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_ARITHMETIC_H_
