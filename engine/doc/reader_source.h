// A document source that reads through a host's block-read callback. The reader record's three
// members are copied; every read is checked before the callback sees it, so the callback never
// has to clip a request.
#ifndef ENGINE_DOC_READER_SOURCE_H_
#define ENGINE_DOC_READER_SOURCE_H_

#include <cstdint>

#include "engine/doc/source.h"
#include "fpdf_types.h"

namespace engine::doc {

class ReaderSource : public Source {
 public:
  explicit ReaderSource(const FPDF_FILEACCESS& access);

  // Whether a read of `size` bytes at `position` into `buffer` may reach a callback over a
  // file of `file_length` bytes: destination present, position 0 or more, size at least 1 and
  // below 2^63, no signed overflow, and the end within the file (all as signed 64-bit).
  static bool ReadAllowed(const void* buffer, int64_t position, uint64_t size,
                          uint64_t file_length);

  bool ReadBlock(int64_t offset, char* buffer, size_t size) override;

 private:
  uint64_t file_length_;
  int (*get_block_)(void* param, unsigned long position, unsigned char* buffer, unsigned long size);
  void* param_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_READER_SOURCE_H_
