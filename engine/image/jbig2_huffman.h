// JBIG2 Huffman coding: a bit reader over segment data, code tables built from their lines
// (prefix length, range length, range low) with canonical codes, the fifteen standard
// tables, and tables that table segments define.
#ifndef ENGINE_IMAGE_JBIG2_HUFFMAN_H_
#define ENGINE_IMAGE_JBIG2_HUFFMAN_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::image {

// Reads bits, most significant first, never past the end of the data.
class Jbig2BitReader {
 public:
  Jbig2BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Reads `count` (at most 32) bits into `value`; false past the end.
  bool Read(int count, uint32_t* value);
  // Skips what is left of the current byte.
  void Align() { bit_ = (bit_ + 7) & ~size_t{7}; }
  // The whole bytes from the next byte boundary on.
  const uint8_t* bytes() const { return data_ + BytePosition(); }
  size_t bytes_left() const { return size_ - BytePosition(); }
  // Aligns, then skips `count` bytes; false when fewer are left.
  bool SkipBytes(size_t count);

 private:
  size_t BytePosition() const { return std::min(size_, (bit_ + 7) / 8); }

  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
};

// What decoding a value yields.
enum class Jbig2Result { kValue, kOob, kError };

// One line of a table: the values range_low .. range_low + 2^range_length - 1 coded as the
// line's prefix then range_length bits; the lower range line codes range_low - 32 bits,
// the upper range line range_low + 32 bits; the out-of-band line codes no value. Lines
// with prefix length 0 have no code.
struct HuffmanLine {
  enum Kind : uint8_t { kRange, kLower, kUpper, kOob };
  int prefix_length = 0;
  int range_length = 0;
  int64_t range_low = 0;
  Kind kind = kRange;
};

class HuffmanTable {
 public:
  // Assigns the canonical codes to `lines` in order. Null when the prefix lengths cannot
  // form a prefix code, a prefix length exceeds 32 or a range length exceeds 32.
  static std::unique_ptr<HuffmanTable> Build(std::vector<HuffmanLine> lines);

  // An empty table: decodes nothing.
  HuffmanTable() = default;

  Jbig2Result Decode(Jbig2BitReader* reader, int64_t* value) const;

 private:
  // The lines that have codes, in code order.
  std::vector<HuffmanLine> lines_;
  // Per prefix length: the first code, the number of codes and the index of the first of
  // their lines.
  std::array<uint32_t, 33> first_code_{};
  std::array<uint32_t, 33> count_{};
  std::array<uint32_t, 33> first_line_{};
};

// Standard table B.`number` (1 to 15) of the JBIG2 standard.
const HuffmanTable& StandardHuffmanTable(int number);

// The table a table segment's data defines; null when the data is malformed.
std::unique_ptr<HuffmanTable> ParseHuffmanTable(const uint8_t* data, size_t size);

// Reads the symbol ID table of a Huffman text region over `symbol_count` symbols: the
// prefix lengths of 35 run codes, then the symbols' prefix lengths coded with them
// (codes 0-31 a length, 32 repeats the previous length, 33 and 34 runs of zeros). Leaves
// `reader` at the next byte; null when the data is malformed.
std::unique_ptr<HuffmanTable> ReadSymbolIdTable(Jbig2BitReader* reader, size_t symbol_count);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_HUFFMAN_H_
