// Compressed fixtures built with zlib, or bit by bit where zlib would be slow.
#include "tests/support/zlib_data.h"

#include <zlib.h>

#include <cstdint>

namespace testing_support {

std::string Deflate(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  out.resize(size);
  return out;
}

std::string ZeroBomb(size_t size) {
  std::string out("\x78\x01", 2);
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t value, int n) {  // LSB first
    bits |= value << count;
    count += n;
    while (count >= 8) {
      out.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  auto code = [&](uint32_t value, int n) {  // Huffman codes go MSB first
    for (int i = n - 1; i >= 0; --i) put((value >> i) & 1, 1);
  };
  put(1, 1);      // final block
  put(1, 2);      // fixed codes
  code(0x30, 8);  // literal 0
  for (size_t done = 1; done < size; done += 258) {
    code(0xC5, 8);  // length 258
    code(0, 5);     // distance 1
  }
  code(0, 7);  // end of block
  put(0, 7);
  return out;
}

}  // namespace testing_support
