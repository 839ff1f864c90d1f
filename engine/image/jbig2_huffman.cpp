// JBIG2 Huffman tables: canonical code assignment, decoding, the standard tables and table
// segments.
#include "engine/image/jbig2_huffman.h"

#include <algorithm>
#include <utility>

namespace engine::image {
namespace {

// Prefix lengths run from 0 to this value, so the per-length arrays hold 33 entries and Decode
// gives up after this many bits without a match.
constexpr int kMaxCodeLength = 32;
// Table segments describe a few dozen lines; this bounds what their data may allocate.
constexpr size_t kMaxTableLines = size_t{1} << 16;

// A table's range lines from `low` up, each `prefix_length range_length` from `fields`,
// then its lower range, upper range and (when `oob_prefix` is given) out-of-band lines.
// Prefix length 0 leaves a line without a code.
std::vector<HuffmanLine> TableLines(const std::vector<std::pair<int, int>>& fields, int64_t low,
                                    int lower_prefix, int upper_prefix, int oob_prefix) {
  std::vector<HuffmanLine> lines;
  // Range lines sit back to back, each starting where the one before ends. For table B.1 (low 0,
  // fields {1,4} {2,8} {3,16}) the lines cover 0-15, 16-271 and 272-65807, and the upper line
  // starts at 65808.
  int64_t range_low = low;
  for (const auto& [prefix_length, range_length] : fields) {
    lines.push_back({prefix_length, range_length, range_low, HuffmanLine::kRange});
    range_low += int64_t{1} << range_length;
  }
  // The lower line starts one below `low` and Decode subtracts its offset, so it codes low - 1 and
  // everything beneath. When its prefix length is 0, Build gives it no code.
  lines.push_back({lower_prefix, 32, low - 1, HuffmanLine::kLower});
  lines.push_back({upper_prefix, 32, range_low, HuffmanLine::kUpper});
  if (oob_prefix > 0) lines.push_back({oob_prefix, 0, 0, HuffmanLine::kOob});
  return lines;
}

// The standard tables: the lowest value, the (prefix length, range length) of each range
// line, then the prefix lengths of the lower range, upper range and out-of-band lines (0
// where the table has none).
struct StandardTable {
  int64_t low;
  std::vector<std::pair<int, int>> fields;
  int lower_prefix;
  int upper_prefix;
  int oob_prefix;
};

// clang-format off
const StandardTable kStandardTables[15] = {
    {0, {{1, 4}, {2, 8}, {3, 16}}, 0, 3, 0},
    {0, {{1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}}, 0, 6, 6},
    {-256, {{8, 8}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}}, 8, 7, 6},
    {1, {{1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}}, 0, 5, 0},
    {-255, {{7, 8}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}}, 7, 6, 0},
    {-2048, {{5, 10}, {4, 9}, {4, 8}, {4, 7}, {5, 6}, {5, 5}, {4, 5}, {2, 7}, {3, 7}, {3, 8},
             {4, 9}, {4, 10}}, 6, 6, 0},
    {-1024, {{4, 9}, {3, 8}, {4, 7}, {5, 6}, {5, 5}, {4, 5}, {4, 5}, {5, 5}, {5, 6}, {4, 7},
             {3, 8}, {3, 9}, {3, 10}}, 5, 5, 0},
    {-15, {{8, 3}, {9, 1}, {8, 1}, {9, 0}, {7, 0}, {4, 0}, {2, 1}, {5, 0}, {6, 0}, {3, 4},
           {6, 1}, {4, 4}, {4, 5}, {5, 6}, {5, 7}, {6, 7}, {7, 8}, {6, 10}}, 9, 9, 2},
    {-31, {{8, 4}, {9, 2}, {8, 2}, {9, 1}, {7, 1}, {4, 1}, {3, 1}, {3, 1}, {5, 1}, {6, 1},
           {3, 5}, {6, 2}, {4, 5}, {4, 6}, {5, 7}, {5, 8}, {6, 8}, {7, 9}, {6, 11}}, 9, 9, 2},
    {-21, {{7, 4}, {8, 0}, {7, 0}, {5, 0}, {2, 2}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {2, 6},
           {5, 5}, {6, 5}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {6, 10}, {7, 11}}, 8, 8, 2},
    {1, {{1, 0}, {2, 1}, {4, 0}, {4, 1}, {5, 1}, {5, 2}, {6, 2}, {7, 2}, {7, 3}, {7, 4},
         {7, 5}, {7, 6}}, 0, 7, 0},
    {1, {{1, 0}, {2, 0}, {3, 1}, {5, 0}, {5, 1}, {6, 1}, {7, 0}, {7, 1}, {7, 2}, {7, 3},
         {7, 4}, {8, 5}}, 0, 8, 0},
    {1, {{1, 0}, {3, 0}, {4, 0}, {5, 0}, {4, 1}, {3, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4},
         {6, 5}, {7, 6}}, 0, 7, 0},
    {-2, {{3, 0}, {3, 0}, {1, 0}, {3, 0}, {3, 0}}, 0, 0, 0},
    {-24, {{7, 4}, {6, 2}, {5, 1}, {4, 0}, {3, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2},
           {7, 4}}, 7, 7, 0},
};
// clang-format on

}  // namespace

bool Jbig2BitReader::Read(int count, uint32_t* value) {
  // bit_ never exceeds size_ * 8, because Align only rounds up to a byte boundary and SkipBytes
  // checks the count, so this subtraction cannot wrap. A count of 0 succeeds with 0.
  if (count < 0 || count > 32 || static_cast<size_t>(count) > size_ * 8 - bit_) return false;
  uint32_t result = 0;
  for (int i = 0; i < count; ++i, ++bit_) {
    result = (result << 1) | ((data_[bit_ >> 3] >> (7 - (bit_ & 7))) & 1u);
  }
  *value = result;
  return true;
}

bool Jbig2BitReader::SkipBytes(size_t count) {
  // Aligning first makes bytes_left count from the boundary. On failure the reader stays aligned
  // but moves no further.
  Align();
  if (count > bytes_left()) return false;
  bit_ += count * 8;
  return true;
}

std::unique_ptr<HuffmanTable> HuffmanTable::Build(std::vector<HuffmanLine> lines) {
  auto table = std::make_unique<HuffmanTable>();
  for (const HuffmanLine& line : lines) {
    if (line.prefix_length < 0 || line.prefix_length > kMaxCodeLength || line.range_length < 0 ||
        line.range_length > 32) {
      return nullptr;
    }
    if (line.prefix_length > 0) ++table->count_[line.prefix_length];
  }
  // Codes of each length follow the codes one bit shorter, counting up.
  uint64_t code = 0;
  uint32_t line_index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    // Canonical codes: the first code of each length is one past the last code of the length
    // before, shifted left. Lengths {1, 2, 3, 3} give 0, 10, then 110 and 111, so the first codes
    // are 0, 2 and 6.
    code = (code + table->count_[length - 1]) << 1;
    // More codes than a length has room for means the lengths are over-subscribed, as with three
    // lines of length 1 (0 + 3 > 2). The 64-bit sum stays exact at length 32.
    if (code + table->count_[length] > (uint64_t{1} << length)) return nullptr;
    table->first_code_[length] = static_cast<uint32_t>(code);
    table->first_line_[length] = line_index;
    line_index += table->count_[length];
  }
  for (const HuffmanLine& line : lines) {
    if (line.prefix_length > 0) table->lines_.push_back(line);
  }
  // The sort must be stable. Codes of one length go to lines in their input order, and the index
  // first_line_ + (code - first_code_) in Decode relies on that.
  std::stable_sort(
      table->lines_.begin(), table->lines_.end(),
      [](const HuffmanLine& a, const HuffmanLine& b) { return a.prefix_length < b.prefix_length; });
  return table;
}

Jbig2Result HuffmanTable::Decode(Jbig2BitReader* reader, int64_t* value) const {
  uint32_t code = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    uint32_t bit = 0;
    if (!reader->Read(1, &bit)) return Jbig2Result::kError;
    code = (code << 1) | bit;
    if (code < first_code_[length] || code - first_code_[length] >= count_[length]) continue;
    const HuffmanLine& line = lines_[first_line_[length] + (code - first_code_[length])];
    if (line.kind == HuffmanLine::kOob) return Jbig2Result::kOob;
    uint32_t offset = 0;
    if (!reader->Read(line.range_length, &offset)) return Jbig2Result::kError;
    *value = line.kind == HuffmanLine::kLower ? line.range_low - offset : line.range_low + offset;
    return Jbig2Result::kValue;
  }
  return Jbig2Result::kError;
}

const HuffmanTable& StandardHuffmanTable(int number) {
  static const std::vector<std::unique_ptr<HuffmanTable>> tables = [] {
    std::vector<std::unique_ptr<HuffmanTable>> built;
    for (const StandardTable& table : kStandardTables) {
      built.push_back(HuffmanTable::Build(TableLines(table.fields, table.low, table.lower_prefix,
                                                     table.upper_prefix, table.oob_prefix)));
    }
    return built;
  }();
  // Numbers outside 1-15 are clamped, so 0 gives table B.1 and 20 gives B.15.
  return *tables[std::min(std::max(number, 1), 15) - 1];
}

std::unique_ptr<HuffmanTable> ParseHuffmanTable(const uint8_t* data, size_t size) {
  // The header is a flags byte followed by two signed 32-bit big-endian values, low and high.
  if (size < 9) return nullptr;
  const uint8_t flags = data[0];
  const bool has_oob = flags & 1;
  // Flags 0x53, for example, give an out-of-band line, 2-bit prefix lengths (bits 1-3 hold 1) and
  // 6-bit range lengths (bits 4-6 hold 5).
  const int prefix_bits = ((flags >> 1) & 7) + 1;
  const int range_bits = ((flags >> 4) & 7) + 1;
  auto signed32 = [](const uint8_t* p) {
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                (uint32_t{p[2]} << 8) | p[3]);
  };
  const int64_t low = signed32(data + 1);
  const int64_t high = signed32(data + 5);
  if (high < low) return nullptr;
  Jbig2BitReader reader(data + 9, size - 9);
  auto read = [&reader](int bits, int* value) {
    uint32_t field = 0;
    if (!reader.Read(bits, &field)) return false;
    *value = static_cast<int>(field);
    return true;
  };
  std::vector<std::pair<int, int>> fields;
  // Range lines are read until their ranges reach `high`. The last one may end past it, and the
  // upper range line starts where it ends. Equal low and high give no range lines.
  for (int64_t range_low = low; range_low < high;) {
    int prefix_length = 0;
    int range_length = 0;
    // Range lengths above 32 are refused so the shift below fits in 64 bits. Prefix lengths above
    // 32 are left for Build to refuse.
    if (fields.size() >= kMaxTableLines || !read(prefix_bits, &prefix_length) ||
        !read(range_bits, &range_length) || range_length > 32) {
      return nullptr;
    }
    fields.emplace_back(prefix_length, range_length);
    range_low += int64_t{1} << range_length;
  }
  int lower_prefix = 0;
  int upper_prefix = 0;
  int oob_prefix = 0;
  if (!read(prefix_bits, &lower_prefix) || !read(prefix_bits, &upper_prefix) ||
      (has_oob && !read(prefix_bits, &oob_prefix))) {
    return nullptr;
  }
  return HuffmanTable::Build(TableLines(fields, low, lower_prefix, upper_prefix, oob_prefix));
}

std::unique_ptr<HuffmanTable> ReadSymbolIdTable(Jbig2BitReader* reader, size_t symbol_count) {
  // The 35 run codes have 4-bit prefix lengths and range length 0, so run code i decodes to i.
  std::vector<HuffmanLine> run_lines(35);
  for (size_t i = 0; i < run_lines.size(); ++i) {
    uint32_t length = 0;
    if (!reader->Read(4, &length)) return nullptr;
    run_lines[i] = {static_cast<int>(length), 0, static_cast<int64_t>(i), HuffmanLine::kRange};
  }
  std::unique_ptr<HuffmanTable> run_codes = HuffmanTable::Build(std::move(run_lines));
  if (!run_codes) return nullptr;
  // Run codes 32, 33 and 34: how many bits give the repeat count, and its base.
  struct Repeat {
    int bits;
    uint32_t base;
  };
  constexpr Repeat kRepeats[3] = {{2, 3}, {3, 3}, {7, 11}};
  std::vector<HuffmanLine> lines;
  lines.reserve(symbol_count);
  while (lines.size() < symbol_count) {
    int64_t code = 0;
    if (run_codes->Decode(reader, &code) != Jbig2Result::kValue) return nullptr;
    int length = static_cast<int>(code);
    uint32_t repeat = 1;
    // Codes 32-34 read a repeat count. Code 32 repeats the previous length 3-6 times, 33 gives
    // 3-10 zero lengths and 34 gives 11-138.
    if (code >= 32) {
      const Repeat& rule = kRepeats[code - 32];
      if (!reader->Read(rule.bits, &repeat)) return nullptr;
      repeat += rule.base;
      length = 0;
      if (code == 32) {
        if (lines.empty()) return nullptr;
        length = lines.back().prefix_length;
      }
    }
    // A run that reaches past symbol_count is malformed. Comparing against what is left keeps the
    // sum from overflowing.
    if (repeat > symbol_count - lines.size()) return nullptr;
    for (uint32_t i = 0; i < repeat; ++i) {
      // Each symbol's line carries its own index as its value, so decoding with the finished table
      // yields the symbol ID. Symbols of length 0 get no code.
      lines.push_back({length, 0, static_cast<int64_t>(lines.size()), HuffmanLine::kRange});
    }
  }
  reader->Align();
  return HuffmanTable::Build(std::move(lines));
}

}  // namespace engine::image
