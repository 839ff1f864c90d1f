// The JBIG2 arithmetic (MQ) decoder with its adaptive contexts, and the arithmetic integer
// and symbol-ID decoding procedures built on it (ITU-T T.88 annexes A and E).
#ifndef ENGINE_IMAGE_JBIG2_ARITHMETIC_H_
#define ENGINE_IMAGE_JBIG2_ARITHMETIC_H_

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

class MqDecoder {
 public:
  // Decodes from `data`; bytes past the end read as 0xFF.
  MqDecoder(const uint8_t* data, size_t size);

  int DecodeBit(MqContext* context);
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
