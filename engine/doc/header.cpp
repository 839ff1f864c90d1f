// PDF header search.
#include "engine/doc/header.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::doc {

namespace {

constexpr char kHeader[] = "%PDF";
constexpr size_t kHeaderSize = 4;
// The scan window below is 1024 + 4 - 1 = 1027 bytes, so the latest match it can hold starts at
// offset 1023 and ends at byte 1026.
constexpr int64_t kMaxHeaderOffset = 1024;

}  // namespace

int64_t FindHeader(Source& source) {
  // A source shorter than 4 bytes cannot hold the header, and this check keeps the first read
  // within length(), as ReadBlock requires.
  if (source.length() < static_cast<int64_t>(kHeaderSize)) return -1;
  char start[kHeaderSize];
  if (!source.ReadBlock(0, start, kHeaderSize)) return -1;
  // A header at offset 0 costs only this 4-byte read.
  if (memcmp(start, kHeader, kHeaderSize) == 0) return 0;

  const size_t window =
      static_cast<size_t>(std::min<int64_t>(source.length(), kMaxHeaderOffset + kHeaderSize - 1));
  std::vector<char> bytes(window);
  if (!source.ReadBlock(0, bytes.data(), window)) return -1;
  const auto found = std::search(bytes.begin(), bytes.end(), kHeader, kHeader + kHeaderSize);
  // Returns the offset of the first match.
  return found == bytes.end() ? -1 : found - bytes.begin();
}

}  // namespace engine::doc
