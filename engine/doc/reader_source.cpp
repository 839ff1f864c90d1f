// Reader source: the pre-call checks and the callback.
#include "engine/doc/reader_source.h"

#include <limits>

namespace engine::doc {

namespace {

constexpr int64_t kMaxSigned = std::numeric_limits<int64_t>::max();

}  // namespace

// Source clamps a length that casts negative to 0. The unsigned original is kept for the read
// checks.
ReaderSource::ReaderSource(const FPDF_FILEACCESS& access)
    : Source("reader", static_cast<int64_t>(access.file_length), /*cached=*/true),
      file_length_(access.file_length),
      get_block_(access.get_block),
      param_(access.param) {}

bool ReaderSource::ReadAllowed(const void* buffer, int64_t position, uint64_t size,
                               uint64_t file_length) {
  if (!buffer || position < 0) return false;
  // Empty reads are refused, and so are sizes that do not fit a signed 64-bit value, which the
  // cast below needs.
  if (size == 0 || size > static_cast<uint64_t>(kMaxSigned)) return false;
  const int64_t signed_size = static_cast<int64_t>(size);
  // Checks `position + size` for overflow before it is computed.
  if (position > kMaxSigned - signed_size) return false;
  return position + signed_size <= static_cast<int64_t>(file_length);
}

bool ReaderSource::ReadBlock(int64_t offset, char* buffer, size_t size) {
  if (!get_block_ || !ReadAllowed(buffer, offset, size, file_length_)) return false;
  // The callback reports success with a nonzero return.
  return get_block_(param_, static_cast<unsigned long>(offset),
                    reinterpret_cast<unsigned char*>(buffer), size) != 0;
}

}  // namespace engine::doc
