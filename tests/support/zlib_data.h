// zlib streams for fixtures: compressed data, and streams that inflate far past their size.
#ifndef TESTS_SUPPORT_ZLIB_DATA_H_
#define TESTS_SUPPORT_ZLIB_DATA_H_

#include <cstddef>
#include <string>

namespace testing_support {

// `data` compressed at the best level.
std::string Deflate(const std::string& data);

// A zlib stream inflating to at least `size` zero bytes, written directly as one fixed-code
// block of 258-byte back-references (compressing that much would take a second).
std::string ZeroBomb(size_t size);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_ZLIB_DATA_H_
