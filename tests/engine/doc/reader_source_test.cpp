// The checks made before a host's block-read callback is called.
#include "engine/doc/reader_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace engine::doc {
namespace {

// A read is allowed only with a non-null destination, a position of 0 or more, a size of at least
// 1, and size and length below 2^63. The position plus the size must also stay within the length.
// In the last case, kMax - 1 + 1 reaches the length exactly and is accepted.
TEST(ReaderSourceTest, ReadAllowedChecksEveryBound) {
  constexpr uint64_t kTwo63 = uint64_t{1} << 63;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  char byte;
  struct Case {
    const char* name;
    const void* buffer;
    int64_t position;
    uint64_t size;
    uint64_t length;
    bool allowed;
  };
  const Case cases[] = {
      {"whole file", &byte, 0, 100, 100, true},
      {"last byte", &byte, 99, 1, 100, true},
      {"null destination", nullptr, 0, 1, 100, false},
      {"negative position", &byte, -1, 1, 100, false},
      {"zero size", &byte, 0, 0, 100, false},
      {"size 2^63", &byte, 0, kTwo63, ~uint64_t{0}, false},
      {"past the end", &byte, 99, 2, 100, false},
      {"at the end", &byte, 100, 1, 100, false},
      {"signed overflow", &byte, kMax, 1, ~uint64_t{0}, false},
      {"length 2^63 and above", &byte, 0, 1, kTwo63, false},
      {"largest length", &byte, kMax - 1, 1, static_cast<uint64_t>(kMax), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReaderSource::ReadAllowed(c.buffer, c.position, c.size, c.length), c.allowed)
        << c.name;
  }
}

int CountingRead(void* param, unsigned long, unsigned char*, unsigned long) {
  ++*static_cast<int*>(param);
  return 0;
}

TEST(ReaderSourceTest, RefusedReadsNeverReachTheCallback) {
  int calls = 0;
  // The file length is 10 bytes, and the callback gets &calls as its param.
  FPDF_FILEACCESS access{10, CountingRead, &calls};
  ReaderSource source(access);
  char buffer[32];
  // 5 + 6 = 11 passes the 10-byte length, so the read is refused before the callback is called.
  EXPECT_FALSE(source.ReadBlock(5, buffer, 6));
  EXPECT_FALSE(source.ReadBlock(-1, buffer, 1));
  EXPECT_FALSE(source.ReadBlock(0, nullptr, 1));
  EXPECT_EQ(calls, 0);
  // An in-range read reaches the callback exactly once, and its 0 return makes ReadBlock fail.
  EXPECT_FALSE(source.ReadBlock(0, buffer, 10)) << "the callback's 0 is a failed read";
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::doc
