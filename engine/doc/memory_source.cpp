// Memory source: copies straight out of the caller's block.
#include "engine/doc/memory_source.h"

#include <cstring>

namespace engine::doc {

MemorySource::MemorySource(const void* data, int64_t size)
    : Source("memory block", size, /*cached=*/false), data_(static_cast<const char*>(data)) {}

bool MemorySource::ReadBlock(int64_t offset, char* buffer, size_t size) {
  if (offset < 0 || offset > length() || size > static_cast<uint64_t>(length() - offset)) {
    return false;
  }
  memcpy(buffer, data_ + offset, size);
  return true;
}

}  // namespace engine::doc
