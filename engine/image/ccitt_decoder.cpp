// Group 3 and Group 4 fax decoding (ITU-T T.4 and T.6).
#include "engine/image/ccitt_decoder.h"

#include <algorithm>
#include <cstring>

namespace engine::image {
namespace {

// Thirteen bits is the length of the longest code in the tables below, so one peek of this many
// bits always covers a whole code and a single table entry decodes it.
constexpr int kLookupBits = 13;

// A code as its bit string, most significant bit first, and the run length or mode it decodes to.
struct Code {
  const char* bits;
  int value;
};

// ITU-T T.4 terminating and make-up codes.
constexpr Code kWhiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},
    {"1011", 4},         {"1100", 5},         {"1110", 6},         {"1111", 7},
    {"10011", 8},        {"10100", 9},        {"00111", 10},       {"01000", 11},
    {"001000", 12},      {"000011", 13},      {"110100", 14},      {"110101", 15},
    {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},
    {"0101000", 24},     {"0101011", 25},     {"0010011", 26},     {"0100100", 27},
    {"0011000", 28},     {"00000010", 29},    {"00000011", 30},    {"00011010", 31},
    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},    {"00010100", 35},
    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},
    {"00101101", 44},    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},
    {"00001011", 48},    {"01010010", 49},    {"01010011", 50},    {"01010100", 51},
    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},    {"01011000", 55},
    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},
    {"11011", 64},       {"10010", 128},      {"010111", 192},     {"0110111", 256},
    {"00110110", 320},   {"00110111", 384},   {"01100100", 448},   {"01100101", 512},
    {"01101000", 576},   {"01100111", 640},   {"011001100", 704},  {"011001101", 768},
    {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},    {"010011011", 1728},
};

// Runs longer than the last value here continue with the make-up codes of kExtendedCodes, which
// are added to both tables.
constexpr Code kBlackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// Make-up codes shared by both colours.
constexpr Code kExtendedCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// Mode values are negative so they cannot collide with the vertical offsets -3 to 3 that the same
// table holds.
enum Mode : int16_t { kPass = -10, kHorizontal = -11, kExtension = -12 };

// Two-dimensional mode codes; vertical modes carry their offset.
constexpr Code kModeCodes[] = {
    {"1", 0},       {"011", 1},      {"010", -1},          {"000011", 2},   {"000010", -2},
    {"0000011", 3}, {"0000010", -3}, {"001", kHorizontal}, {"0001", kPass}, {"0000001", kExtension},
};

// A length of 0 marks a bit pattern that no code starts, which the decoders treat as corrupt data
// and stop.
struct Entry {
  int16_t value = 0;
  uint8_t length = 0;
};

// A table indexed by the next kLookupBits bits.
struct Table {
  // There are 8192 entries, one for every value of the next kLookupBits bits.
  Entry entries[1 << kLookupBits];

  // Every index whose top `length` bits equal the code gets that code. White "0111" (run 2, length
  // 4) starts at 0b0111 << 9 = 3584 and fills 512 entries, all giving value 2 and length 4.
  void Add(const Code& code) {
    int length = static_cast<int>(std::strlen(code.bits));
    uint32_t bits = 0;
    for (int i = 0; i < length; ++i) bits = (bits << 1) | (code.bits[i] == '1');
    uint32_t first = bits << (kLookupBits - length);
    uint32_t count = 1u << (kLookupBits - length);
    for (uint32_t i = 0; i < count; ++i) {
      entries[first + i].value = static_cast<int16_t>(code.value);
      entries[first + i].length = static_cast<uint8_t>(length);
    }
  }
};

// Runs of both colours above 1728 share the extended make-up codes, so those codes are added to
// both the white and the black table.
struct Tables {
  Table white;
  Table black;
  Table modes;
  Tables() {
    for (const Code& code : kWhiteCodes) white.Add(code);
    for (const Code& code : kBlackCodes) black.Add(code);
    for (const Code& code : kExtendedCodes) {
      white.Add(code);
      black.Add(code);
    }
    for (const Code& code : kModeCodes) modes.Add(code);
  }
};

// The function-local static is built on first use, and the language guarantees it is initialised
// once even when first calls overlap.
const Tables& CodeTables() {
  static const Tables tables;
  return tables;
}

constexpr uint32_t kEol = 1;  // 000000000001

}  // namespace

// bit_count_ covers whole bytes only, and Peek reads zero bits beyond it.
CcittDecoder::CcittDecoder(const uint8_t* data, size_t size, const CcittParams& params)
    : data_(data), bit_count_(size * 8), params_(params) {
  // Columns below 1 become 1, so row widths and the reference sentinels stay positive.
  params_.columns = std::max(1, params_.columns);
  // The first reference line is all white: only the two sentinels at `columns`, so the first 2-D
  // row finds b1 and b2 at the right edge.
  reference_ = {params_.columns, params_.columns};
}

// Reads `bits` bits, most significant first, from position_ without advancing. Bits past the data
// read as zero, so with 5 bits left Peek(13) gives those 5 followed by 8 zeros and can still index
// a table.
uint32_t CcittDecoder::Peek(int bits) const {
  uint32_t value = 0;
  size_t position = position_;
  for (int taken = 0; taken < bits;) {
    size_t byte = position >> 3;
    int offset = static_cast<int>(position & 7);
    int take = std::min(8 - offset, bits - taken);
    uint32_t chunk = 0;
    if (byte < bit_count_ / 8) chunk = (data_[byte] >> (8 - offset - take)) & ((1u << take) - 1);
    value = (value << take) | chunk;
    taken += take;
    position += static_cast<size_t>(take);
  }
  return value;
}

bool CcittDecoder::StartLine() {
  if (params_.k < 0) {
    if (params_.encoded_byte_align) position_ = (position_ + 7) & ~size_t{7};
    if (Peek(12) == kEol) {
      // EOFB (two EOLs) ends a Group 4 block; a lone EOL is skipped.
      Skip(12);
      // The first EOL is consumed and the second only peeked; finding it means an end-of-block
      // marker and no further row.
      if (Peek(12) == kEol) return false;
    }
    return !AtEnd();
  }
  // Group 3: optional fill bits and EOL codes (eleven or more zeros, then a one). Two EOLs
  // in a row start the end-of-block sequence.
  if (params_.encoded_byte_align && !params_.end_of_line) position_ = (position_ + 7) & ~size_t{7};
  // Counts the EOL codes met since the last row.
  int eols = 0;
  for (;;) {
    if (AtEnd()) return false;
    const size_t start = position_;
    int zeros = 0;
    // The zero scan stops at its cap or at the end of the data, whichever comes first.
    while (zeros < (1 << 20) && !AtEnd() && Peek(1) == 0) {
      Skip(1);
      ++zeros;
    }
    // Fewer than 11 zeros is no EOL, so the position rewinds and those zeros are read again as the
    // beginning of the row's first code.
    if (zeros < 11) {
      position_ = start;
      return true;
    }
    if (AtEnd()) return false;
    Skip(1);
    // A second consecutive EOL ends decoding, and the row is not read.
    if (++eols >= 2) return false;
  }
}

// Adds make-up codes (values of 64 and up) until a terminating code below 64. For example, "11011"
// (64) then "0111" (2) gives a white run of 66. Returns -1 at end of data, on an unknown code, or
// when the total passes columns + 2560.
int CcittDecoder::ReadRun(bool black) {
  const Table& table = black ? CodeTables().black : CodeTables().white;
  int total = 0;
  for (;;) {
    if (AtEnd()) return -1;
    const Entry& entry = table.entries[Peek(kLookupBits)];
    if (entry.length == 0) return -1;
    Skip(entry.length);
    total += entry.value;
    // The bound stops a long stream of make-up codes from growing the total without end.
    if (total > params_.columns + 2560) return -1;
    if (entry.value < 64) return total;
  }
}

// Runs alternate starting with white, and each pushed value is the column where the colour flips,
// clamped to `columns`. With 10 columns, runs of 3 white, 4 black and 3 white give changes
// {3,7,10}.
bool CcittDecoder::Decode1D(std::vector<int>* changes) {
  const int columns = params_.columns;
  int position = 0;
  bool black = false;
  while (position < columns) {
    int run = ReadRun(black);
    if (run < 0) return false;
    position = std::min(columns, position + run);
    changes->push_back(position);
    black = !black;
  }
  return true;
}

bool CcittDecoder::Decode2D(std::vector<int>* changes) {
  const int columns = params_.columns;
  const std::vector<int>& reference = reference_;
  const size_t reference_size = reference.size();
  // A value of -1 stands for the imaginary white pixel before column 0, so the first run may start
  // at column 0.
  int a0 = -1;
  int colour = 0;  // 0 white, 1 black: the colour of the run a0 starts
  size_t b = 0;
  while (a0 < columns) {
    // b1: the first change on the reference line right of a0 to the opposite colour.
    b = b >= 2 ? b - 2 : 0;
    // Changes alternate starting with white-to-black, so even indices start black runs. Matching
    // the index parity to `colour` picks changes to the opposite colour.
    while (b < reference_size && (reference[b] <= a0 || static_cast<int>(b & 1) != colour)) {
      ++b;
    }
    // Past the sentinels, b1 and b2 fall back to `columns`.
    int b1 = b < reference_size ? reference[b] : columns;
    int b2 = b + 1 < reference_size ? reference[b + 1] : columns;
    if (AtEnd()) return false;
    const Entry& mode = CodeTables().modes.entries[Peek(kLookupBits)];
    if (mode.length == 0) return false;
    Skip(mode.length);
    switch (mode.value) {
      // Pass mode moves a0 to b2, pushes no change and keeps the colour.
      case kPass:
        a0 = b2;
        break;
      // Horizontal mode reads a run of the current colour and then one of the other, pushing two
      // changes. With a0 = 0 and runs of 3 then 2, it pushes 3 and 5. The colour is unchanged.
      case kHorizontal: {
        int start = std::max(a0, 0);
        int run1 = ReadRun(colour == 1);
        if (run1 < 0) return false;
        int run2 = ReadRun(colour == 0);
        if (run2 < 0) return false;
        int a1 = std::min(columns, start + run1);
        int a2 = std::min(columns, a1 + run2);
        changes->push_back(a1);
        changes->push_back(a2);
        a0 = a2;
        break;
      }
      // Extension codes are not handled, so the row fails and decoding stops.
      case kExtension:
        return false;
      // Vertical mode places a1 at b1 plus the offset; b1 = 5 with code "010" (-1) puts a1 at 4.
      // An a1 left of a0 or past `columns` ends the row as corrupt.
      default: {
        int a1 = b1 + mode.value;
        if (a1 < std::max(a0, 0) || a1 > columns) return false;
        changes->push_back(a1);
        a0 = a1;
        colour ^= 1;
        break;
      }
    }
  }
  return true;
}

bool CcittDecoder::DecodeRow(std::vector<int>* changes) {
  changes->clear();
  if (!StartLine()) return false;
  bool two_d = params_.k < 0;
  // With K > 0, a tag bit before each row selects the mode: 0 means 2-D and 1 means 1-D.
  if (params_.k > 0) {
    two_d = Peek(1) == 0;
    Skip(1);
  }
  if (!(two_d ? Decode2D(changes) : Decode1D(changes))) return false;
  // The reference for the next row, with sentinels so b1 and b2 always exist.
  reference_ = *changes;
  reference_.push_back(params_.columns);
  reference_.push_back(params_.columns);
  return true;
}

// `width` may differ from `columns`, so changes are clipped to it. Returns the number of rows
// passed to `sink`, which stops at the first row that fails or at `max_rows`.
int CcittDecoder::Decode(int width, int max_rows, RowSink* sink) {
  std::vector<uint8_t> row((static_cast<size_t>(width) + 7) / 8);
  std::vector<int> changes;
  // The fill byte for white follows black_is_1; padding bits past `width` keep this fill.
  const uint8_t white = params_.black_is_1 ? 0x00 : 0xFF;
  int rows = 0;
  while (rows < max_rows) {
    if (!DecodeRow(&changes)) break;
    std::fill(row.begin(), row.end(), white);
    // Changes pair up as black-start and black-end. An odd count leaves black running to
    // `columns`, clipped to `width`.
    for (size_t i = 0; i < changes.size(); i += 2) {
      // Black from changes[i] to changes[i + 1].
      int start = std::min(changes[i], width);
      int end = std::min(i + 1 < changes.size() ? changes[i + 1] : params_.columns, width);
      for (int x = start; x < end; ++x) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (params_.black_is_1) {
          row[x >> 3] |= bit;
        } else {
          row[x >> 3] &= static_cast<uint8_t>(~bit);
        }
      }
    }
    // Each row handed to `sink` is (width + 7) / 8 bytes, reused and overwritten for the next row.
    sink->Row(row.data());
    ++rows;
  }
  return rows;
}

}  // namespace engine::image
