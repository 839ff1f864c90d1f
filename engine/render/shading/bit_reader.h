// Reads big-endian bit fields of 1 to 32 bits from a byte buffer, as mesh shading streams
// pack their flags, coordinates and colour components.
#ifndef ENGINE_RENDER_SHADING_BIT_READER_H_
#define ENGINE_RENDER_SHADING_BIT_READER_H_

#include <cstddef>
#include <cstdint>

namespace engine::render {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bits_left_(size * 8) {}

  // Reads `bits` (1 to 32) bits; false, reading nothing, when fewer are left.
  bool Read(int bits, uint32_t* value) {
    if (bits < 1 || bits > 32 || static_cast<uint64_t>(bits) > bits_left_) return false;
    uint64_t result = 0;
    for (int remaining = bits; remaining > 0;) {
      const int bit_in_byte = static_cast<int>(position_ & 7);
      const int take = remaining < 8 - bit_in_byte ? remaining : 8 - bit_in_byte;
      const uint8_t byte = data_[position_ >> 3];
      const uint32_t chunk = (byte >> (8 - bit_in_byte - take)) & ((1u << take) - 1);
      result = (result << take) | chunk;
      position_ += take;
      remaining -= take;
    }
    bits_left_ -= bits;
    *value = static_cast<uint32_t>(result);
    return true;
  }

  // Skips to the next byte boundary.
  void Align() {
    const uint64_t skip = (8 - (position_ & 7)) & 7;
    const uint64_t taken = skip < bits_left_ ? skip : bits_left_;
    position_ += taken;
    bits_left_ -= taken;
  }

  bool AtEnd() const { return bits_left_ == 0; }

 private:
  const uint8_t* data_;
  uint64_t position_ = 0;
  uint64_t bits_left_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_BIT_READER_H_
