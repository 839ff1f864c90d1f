// Appended source: reads split between the inner source and the tail.
#include "engine/doc/appended_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::doc {

// Tail bytes occupy the offsets from the inner length onward.
AppendedSource::AppendedSource(std::shared_ptr<Source> inner, std::string tail)
    : Source(inner->getName(), inner->length() + static_cast<int64_t>(tail.size()),
             /*cached=*/true),
      inner_(std::move(inner)),
      tail_(std::move(tail)) {}

bool AppendedSource::ReadBlock(int64_t offset, char* buffer, size_t size) {
  // The offset is checked first, so length() - offset cannot be negative. A read reaching past the
  // tail fails without reading anything.
  if (offset < 0 || offset > length() || size > static_cast<uint64_t>(length() - offset)) {
    return false;
  }
  const int64_t inner_length = inner_->length();
  if (offset < inner_length) {
    // With an inner length of 100 and a 20-byte tail, a read at offset 95 of size 10 takes 5 bytes
    // from the inner source. It then takes 5 from tail index 0.
    const size_t head = static_cast<size_t>(std::min<int64_t>(inner_length - offset, size));
    if (!inner_->ReadBlock(offset, buffer, head)) return false;
    buffer += head;
    offset += static_cast<int64_t>(head);
    size -= head;
  }
  if (size > 0) memcpy(buffer, tail_.data() + (offset - inner_length), size);
  return true;
}

}  // namespace engine::doc
