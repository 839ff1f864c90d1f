// JBIG2 Huffman tables: canonical code assignment, decoding, the standard tables and table
// segments.
#include "engine/image/jbig2_huffman.h"

#include <utility>

namespace engine::image {
namespace {

constexpr int kMaxCodeLength = 32;
// Table segments describe a few dozen lines; this bounds what their data may allocate.
constexpr size_t kMaxTableLines = size_t{1} << 16;

constexpr HuffmanLine::Kind R = HuffmanLine::kRange;
constexpr HuffmanLine::Kind L = HuffmanLine::kLower;
constexpr HuffmanLine::Kind U = HuffmanLine::kUpper;
constexpr HuffmanLine::Kind O = HuffmanLine::kOob;

// The standard tables, line by line: prefix length, range length, range low, kind.
const std::vector<HuffmanLine> kStandardLines[15] = {
    // B.1
    {{1, 4, 0, R}, {2, 8, 16, R}, {3, 16, 272, R}, {3, 32, 65808, U}},
    // B.2
    {{1, 0, 0, R},
     {2, 0, 1, R},
     {3, 0, 2, R},
     {4, 3, 3, R},
     {5, 6, 11, R},
     {6, 32, 75, U},
     {6, 0, 0, O}},
    // B.3
    {{8, 8, -256, R},
     {1, 0, 0, R},
     {2, 0, 1, R},
     {3, 0, 2, R},
     {4, 3, 3, R},
     {5, 6, 11, R},
     {8, 32, -257, L},
     {7, 32, 75, U},
     {6, 0, 0, O}},
    // B.4
    {{1, 0, 1, R}, {2, 0, 2, R}, {3, 0, 3, R}, {4, 3, 4, R}, {5, 6, 12, R}, {5, 32, 76, U}},
    // B.5
    {{7, 8, -255, R},
     {1, 0, 1, R},
     {2, 0, 2, R},
     {3, 0, 3, R},
     {4, 3, 4, R},
     {5, 6, 12, R},
     {7, 32, -256, L},
     {6, 32, 76, U}},
    // B.6
    {{5, 10, -2048, R},
     {4, 9, -1024, R},
     {4, 8, -512, R},
     {4, 7, -256, R},
     {5, 6, -128, R},
     {5, 5, -64, R},
     {4, 5, -32, R},
     {2, 7, 0, R},
     {3, 7, 128, R},
     {3, 8, 256, R},
     {4, 9, 512, R},
     {4, 10, 1024, R},
     {6, 32, -2049, L},
     {6, 32, 2048, U}},
    // B.7
    {{4, 9, -1024, R},
     {3, 8, -512, R},
     {4, 7, -256, R},
     {5, 6, -128, R},
     {5, 5, -64, R},
     {4, 5, -32, R},
     {4, 5, 0, R},
     {5, 5, 32, R},
     {5, 6, 64, R},
     {4, 7, 128, R},
     {3, 8, 256, R},
     {3, 9, 512, R},
     {3, 10, 1024, R},
     {5, 32, -1025, L},
     {5, 32, 2048, U}},
    // B.8
    {{8, 3, -15, R}, {9, 1, -7, R},  {8, 1, -5, R},   {9, 0, -3, R},   {7, 0, -2, R},
     {4, 0, -1, R},  {2, 1, 0, R},   {5, 0, 2, R},    {6, 0, 3, R},    {3, 4, 4, R},
     {6, 1, 20, R},  {4, 4, 22, R},  {4, 5, 38, R},   {5, 6, 70, R},   {5, 7, 134, R},
     {6, 7, 262, R}, {7, 8, 390, R}, {6, 10, 646, R}, {9, 32, -16, L}, {9, 32, 1670, U},
     {2, 0, 0, O}},
    // B.9
    {{8, 4, -31, R},   {9, 2, -15, R}, {8, 2, -11, R}, {9, 1, -7, R},    {7, 1, -5, R},
     {4, 1, -3, R},    {3, 1, -1, R},  {3, 1, 1, R},   {5, 1, 3, R},     {6, 1, 5, R},
     {3, 5, 7, R},     {6, 2, 39, R},  {4, 5, 43, R},  {4, 6, 75, R},    {5, 7, 139, R},
     {5, 8, 267, R},   {6, 8, 523, R}, {7, 9, 779, R}, {6, 11, 1291, R}, {9, 32, -32, L},
     {9, 32, 3339, U}, {2, 0, 0, O}},
    // B.10
    {{7, 4, -21, R}, {8, 0, -5, R},    {7, 0, -4, R},    {5, 0, -3, R},   {2, 2, -2, R},
     {5, 0, 2, R},   {6, 0, 3, R},     {7, 0, 4, R},     {8, 0, 5, R},    {2, 6, 6, R},
     {5, 5, 70, R},  {6, 5, 102, R},   {6, 6, 134, R},   {6, 7, 198, R},  {6, 8, 326, R},
     {6, 9, 582, R}, {6, 10, 1094, R}, {7, 11, 2118, R}, {8, 32, -22, L}, {8, 32, 4166, U},
     {2, 0, 0, O}},
    // B.11
    {{1, 0, 1, R},
     {2, 1, 2, R},
     {4, 0, 4, R},
     {4, 1, 5, R},
     {5, 1, 7, R},
     {5, 2, 9, R},
     {6, 2, 13, R},
     {7, 2, 17, R},
     {7, 3, 21, R},
     {7, 4, 29, R},
     {7, 5, 45, R},
     {7, 6, 77, R},
     {7, 32, 141, U}},
    // B.12
    {{1, 0, 1, R},
     {2, 0, 2, R},
     {3, 1, 3, R},
     {5, 0, 5, R},
     {5, 1, 6, R},
     {6, 1, 8, R},
     {7, 0, 10, R},
     {7, 1, 11, R},
     {7, 2, 13, R},
     {7, 3, 17, R},
     {7, 4, 25, R},
     {8, 5, 41, R},
     {8, 32, 73, U}},
    // B.13
    {{1, 0, 1, R},
     {3, 0, 2, R},
     {4, 0, 3, R},
     {5, 0, 4, R},
     {4, 1, 5, R},
     {3, 3, 7, R},
     {6, 1, 15, R},
     {6, 2, 17, R},
     {6, 3, 21, R},
     {6, 4, 29, R},
     {6, 5, 45, R},
     {7, 6, 77, R},
     {7, 32, 141, U}},
    // B.14
    {{3, 0, -2, R}, {3, 0, -1, R}, {1, 0, 0, R}, {3, 0, 1, R}, {3, 0, 2, R}},
    // B.15
    {{7, 4, -24, R},
     {6, 2, -8, R},
     {5, 1, -4, R},
     {4, 0, -2, R},
     {3, 0, -1, R},
     {1, 0, 0, R},
     {3, 0, 1, R},
     {4, 0, 2, R},
     {5, 1, 3, R},
     {6, 2, 5, R},
     {7, 4, 9, R},
     {7, 32, -25, L},
     {7, 32, 25, U}},
};

}  // namespace

bool Jbig2BitReader::Read(int count, uint32_t* value) {
  if (count < 0 || count > 32 || static_cast<size_t>(count) > size_ * 8 - bit_) return false;
  uint32_t result = 0;
  for (int i = 0; i < count; ++i, ++bit_) {
    result = (result << 1) | ((data_[bit_ >> 3] >> (7 - (bit_ & 7))) & 1u);
  }
  *value = result;
  return true;
}

bool Jbig2BitReader::SkipBytes(size_t count) {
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
    code = (code + table->count_[length - 1]) << 1;
    if (code + table->count_[length] > (uint64_t{1} << length)) return nullptr;
    table->first_code_[length] = static_cast<uint32_t>(code);
    table->first_line_[length] = line_index;
    line_index += table->count_[length];
  }
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    for (const HuffmanLine& line : lines) {
      if (line.prefix_length == length) table->lines_.push_back(line);
    }
  }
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
    for (const std::vector<HuffmanLine>& lines : kStandardLines) {
      built.push_back(HuffmanTable::Build(lines));
    }
    return built;
  }();
  return *tables[std::min(std::max(number, 1), 15) - 1];
}

std::unique_ptr<HuffmanTable> ParseHuffmanTable(const uint8_t* data, size_t size) {
  if (size < 9) return nullptr;
  const uint8_t flags = data[0];
  const bool has_oob = flags & 1;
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
  std::vector<HuffmanLine> lines;
  auto read_prefix = [&](HuffmanLine* line) {
    uint32_t prefix = 0;
    if (!reader.Read(prefix_bits, &prefix)) return false;
    line->prefix_length = static_cast<int>(prefix);
    return true;
  };
  for (int64_t range_low = low; range_low < high;) {
    HuffmanLine line;
    uint32_t range_length = 0;
    if (lines.size() >= kMaxTableLines || !read_prefix(&line) ||
        !reader.Read(range_bits, &range_length) || range_length > 32) {
      return nullptr;
    }
    line.range_length = static_cast<int>(range_length);
    line.range_low = range_low;
    lines.push_back(line);
    range_low += int64_t{1} << range_length;
  }
  HuffmanLine lower{0, 32, low - 1, HuffmanLine::kLower};
  HuffmanLine upper{0, 32, high, HuffmanLine::kUpper};
  HuffmanLine oob{0, 0, 0, HuffmanLine::kOob};
  if (!read_prefix(&lower) || !read_prefix(&upper) || (has_oob && !read_prefix(&oob))) {
    return nullptr;
  }
  lines.push_back(lower);
  lines.push_back(upper);
  if (has_oob) lines.push_back(oob);
  return HuffmanTable::Build(std::move(lines));
}

std::unique_ptr<HuffmanTable> ReadSymbolIdTable(Jbig2BitReader* reader, size_t symbol_count) {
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
    if (repeat > symbol_count - lines.size()) return nullptr;
    for (uint32_t i = 0; i < repeat; ++i) {
      lines.push_back({length, 0, static_cast<int64_t>(lines.size()), HuffmanLine::kRange});
    }
  }
  reader->Align();
  return HuffmanTable::Build(std::move(lines));
}

}  // namespace engine::image
