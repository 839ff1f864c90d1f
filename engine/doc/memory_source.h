// A document source over a memory block that the caller owns; the block is read in place and
// never copied.
#ifndef ENGINE_DOC_MEMORY_SOURCE_H_
#define ENGINE_DOC_MEMORY_SOURCE_H_

#include "engine/doc/source.h"

namespace engine::doc {

class MemorySource : public Source {
 public:
  // `data` must hold `size` readable bytes for the life of the source.
  MemorySource(const void* data, int64_t size);

  bool ReadBlock(int64_t offset, char* buffer, size_t size) override;

 private:
  const char* data_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_MEMORY_SOURCE_H_
