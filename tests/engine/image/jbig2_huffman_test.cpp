// JBIG2 Huffman tables: the standard tables decode known codes (including out-of-band and
// the lower and upper range lines), table segments build their codes, and malformed tables
// or data fail.
#include "engine/image/jbig2_huffman.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

struct Decoded {
  Jbig2Result result = Jbig2Result::kError;
  int64_t value = 0;
};

Decoded DecodeBits(const HuffmanTable& table, const std::string& bits) {
  const std::string bytes = Bits(bits);
  Jbig2BitReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  Decoded decoded;
  decoded.result = table.Decode(&reader, &decoded.value);
  return decoded;
}

std::string ThirtyTwoBits(uint32_t value) {
  std::string bits;
  for (int shift = 31; shift >= 0; --shift) bits += ((value >> shift) & 1) ? '1' : '0';
  return bits;
}

constexpr Jbig2Result kValue = Jbig2Result::kValue;
constexpr Jbig2Result kOob = Jbig2Result::kOob;
constexpr Jbig2Result kError = Jbig2Result::kError;

TEST(Jbig2HuffmanTest, StandardTablesDecodeKnownCodes) {
  struct Case {
    int table;
    std::string bits;
    Jbig2Result result;
    int64_t value;
  } cases[] = {
      {1, "0 0101", kValue, 5},
      {1, "10 00000000", kValue, 16},
      {1, "110 0000000000000001", kValue, 273},
      {1, "111" + ThirtyTwoBits(2), kValue, 65810},
      {2, "0", kValue, 0},
      {2, "11110 000001", kValue, 12},
      {2, "111111", kOob, 0},
      {3, "11111110 00000000", kValue, -256},
      {3, "11111111" + ThirtyTwoBits(3), kValue, -260},
      {3, "1111110" + ThirtyTwoBits(0), kValue, 75},
      {3, "111110", kOob, 0},
      {4, "10", kValue, 2},
      {6, "00 0000101", kValue, 5},
      {8, "01", kOob, 0},
      {8, "00 1", kValue, 1},
      {8, "1010", kValue, -1},
      {8, "11010", kValue, 2},
      {8, "11111100 101", kValue, -10},
      {8, "111111110" + ThirtyTwoBits(4), kValue, -20},
      {8, "111111111" + ThirtyTwoBits(0), kValue, 1670},
      {11, "0", kValue, 1},
      {11, "1101 1", kValue, 6},
      {14, "0", kValue, 0},
      {14, "100", kValue, -2},
      {14, "111", kValue, 2},
      {15, "11101 1", kValue, 4},
      {15, "1111110" + ThirtyTwoBits(0), kValue, -25},
      {15, "1111111" + ThirtyTwoBits(7), kValue, 32},
      // The data ends inside the range bits, or before any code.
      {1, "110 0000", kError, 0},
      {2, "", kError, 0},
      {15, "1111111" + ThirtyTwoBits(7).substr(0, 20), kError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("B." + std::to_string(c.table) + " " + c.bits);
    const Decoded decoded = DecodeBits(StandardHuffmanTable(c.table), c.bits);
    EXPECT_EQ(decoded.result, c.result);
    if (c.result == kValue) EXPECT_EQ(decoded.value, c.value);
  }
}

// A table segment: out-of-band present, 3-bit prefix lengths, 2-bit range lengths, values
// 0 to 9 in three lines (prefix lengths 1, 2, 4), no lower range line, an upper range line
// of length 4 and out-of-band of length 3. Codes: 0 (0-3), 10 (4-5), 1110 (6-9), 1111
// (10 on), 110 (out-of-band).
std::string CustomTable() {
  return std::string("\x15\0\0\0\0\0\0\0\x0A", 9) + Bits("001 10  010 01  100 10  000  100  011");
}

TEST(Jbig2HuffmanTest, TableSegmentDefinesCanonicalCodes) {
  const std::string segment = CustomTable();
  std::unique_ptr<HuffmanTable> table =
      ParseHuffmanTable(reinterpret_cast<const uint8_t*>(segment.data()), segment.size());
  ASSERT_NE(table, nullptr);
  struct Case {
    std::string bits;
    Jbig2Result result;
    int64_t value;
  } cases[] = {
      {"0 11", kValue, 3},    {"10 1", kValue, 5},
      {"1110 01", kValue, 7}, {"1111" + ThirtyTwoBits(5), kValue, 15},
      {"110", kOob, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const Decoded decoded = DecodeBits(*table, c.bits);
    EXPECT_EQ(decoded.result, c.result);
    if (c.result == kValue) EXPECT_EQ(decoded.value, c.value);
  }
}

TEST(Jbig2HuffmanTest, MalformedTablesFail) {
  const std::string good = CustomTable();
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"header cut short", good.substr(0, 8)},
      {"lines cut short", good.substr(0, 11)},
      {"high below low", std::string("\x15\0\0\0\x0A\0\0\0\0", 9) + good.substr(9)},
      // 8-bit range lengths: a range of 2^200 values.
      {"range length over 32", std::string("\x75\0\0\0\0\0\0\0\x0A", 9) + Bits("001 11001000")},
      // 8-bit prefix lengths: a code of 200 bits.
      {"prefix length over 32",
       std::string("\x0E\0\0\0\0\0\0\0\x01", 9) + Bits("11001000 0 00000000 00000001")},
      // Four codes of length 1 cannot be told apart.
      {"prefix lengths over-subscribed",
       std::string("\x15\0\0\0\0\0\0\0\x0A", 9) + Bits("001 10  001 01  001 10  000  001  011")},
      // Endless one-value lines from the lowest to the highest value: the data runs out.
      {"billions of lines",
       std::string("\x00\x80\0\0\0\x7F\xFF\xFF\xFF", 9) + std::string(32768, '\x55')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseHuffmanTable(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()),
              nullptr);
  }
  // Prefix lengths past 32 bits, or all 0: no table, or one that decodes nothing.
  EXPECT_EQ(HuffmanTable::Build({{33, 0, 0, HuffmanLine::kRange}}), nullptr);
  std::unique_ptr<HuffmanTable> empty =
      HuffmanTable::Build({{0, 0, 0, HuffmanLine::kRange}, {0, 32, 1, HuffmanLine::kUpper}});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(DecodeBits(*empty, std::string(64, '0')).result, kError);
}

TEST(Jbig2HuffmanTest, SymbolIdTableFromRunCodes) {
  // Run code prefix lengths: 1 (length 1) -> "0", 3 (length 3) -> "10", 32 (repeat) ->
  // "110", 33 (zeros) -> "111"; the rest unused.
  std::string lengths(35, '0');
  lengths[1] = '1';
  lengths[3] = '2';
  lengths[32] = '3';
  lengths[33] = '3';
  std::string run_header;
  for (char length : lengths) {
    const int value = length - '0';
    for (int shift = 3; shift >= 0; --shift) run_header += ((value >> shift) & 1) ? '1' : '0';
  }
  struct Case {
    const char* name;
    size_t symbols;
    std::string codes;
    bool ok;
  } cases[] = {
      // Symbol prefix lengths 1, 3, then 3 three more times, then three zeros: symbol 0 is
      // "0", symbols 1 to 4 are "100" to "111".
      {"repeat and zeros", 8, "0 10 110 00 111 000", true},
      {"repeat with nothing before", 4, "110 01", false},
      {"zeros past the symbol count", 2, "0 111 000", false},
      {"data ends", 3, "0 10", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Bits(run_header + c.codes);
    Jbig2BitReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::unique_ptr<HuffmanTable> table = ReadSymbolIdTable(&reader, c.symbols);
    ASSERT_EQ(table != nullptr, c.ok);
    if (!table) continue;
    EXPECT_EQ(reader.bytes_left(), 0u);
    for (const auto& [code, id] : {std::pair<std::string, int>{"0", 0}, {"100", 1}, {"111", 4}}) {
      const Decoded decoded = DecodeBits(*table, code);
      EXPECT_EQ(decoded.result, kValue);
      EXPECT_EQ(decoded.value, id) << code;
    }
  }
}

}  // namespace
}  // namespace engine::image
