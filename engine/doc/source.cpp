// Document source: position bookkeeping for qpdf and the block cache.
#include "engine/doc/source.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace engine::doc {

// A negative length becomes 0.
Source::Source(std::string name, int64_t length, bool cached)
    : name_(std::move(name)), length_(std::max<int64_t>(length, 0)), cached_(cached) {}

Source::~Source() = default;

std::string const& Source::getName() const { return name_; }

qpdf_offset_t Source::tell() { return position_; }

void Source::seek(qpdf_offset_t offset, int whence) {
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = position_;
      break;
    case SEEK_END:
      base = length_;
      break;
    default:
      throw std::logic_error("invalid seek origin");
  }
  // Throws when the sum would overflow or go below 0. Seeking past the end is allowed, and a read
  // there returns 0.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0) {
    throw std::runtime_error(name_ + ": seek outside the file");
  }
  position_ = base + offset;
}

void Source::rewind() { position_ = 0; }

// The character is ignored; the position just steps back one byte, never below 0.
void Source::unreadCh(char) {
  if (position_ > 0) --position_;
}

size_t Source::read(char* buffer, size_t length) {
  // `last_offset` is inherited from InputSource and is clamped to the length.
  last_offset = std::min(position_, length_);
  const size_t count = ReadAt(position_, buffer, length);
  position_ += static_cast<int64_t>(count);
  return count;
}

// Returns the offset of the first CR or LF at or after the position, and leaves the position after
// the run of CR and LF that follows. With no EOL, it returns length() and the position ends at the
// end.
qpdf_offset_t Source::findAndSkipNextEOL() {
  if (position_ >= length_) {
    last_offset = position_ = length_;
    return length_;
  }
  char chunk[1024];
  bool found = false;
  qpdf_offset_t eol = length_;
  while (position_ < length_) {
    const size_t count = ReadAt(position_, chunk, sizeof chunk);
    // A failed read ends the search as if the end were reached.
    if (count == 0) break;
    size_t i = 0;
    // `found` persists between chunks, so a run of EOL bytes crossing a chunk boundary is skipped
    // whole.
    if (!found) {
      while (i < count && chunk[i] != '\r' && chunk[i] != '\n') ++i;
      if (i < count) {
        found = true;
        eol = position_ + static_cast<int64_t>(i);
      }
    }
    if (found) {
      while (i < count && (chunk[i] == '\r' || chunk[i] == '\n')) ++i;
      if (i < count) {
        position_ += static_cast<int64_t>(i);
        return eol;
      }
    }
    position_ += static_cast<int64_t>(count);
  }
  position_ = length_;
  return eol;
}

size_t Source::ReadAt(int64_t offset, char* buffer, size_t size) {
  if (offset < 0 || offset >= length_ || size == 0) return 0;
  // The request is clipped to the bytes left: at length 100 and offset 90, a request for 50 gets
  // 10.
  const size_t wanted = static_cast<size_t>(std::min<int64_t>(
      static_cast<int64_t>(std::min<size_t>(size, std::numeric_limits<int64_t>::max())),
      length_ - offset));
  // Uncached or large reads are all or nothing. Cached reads can return a partial count when a
  // later block fails to load.
  if (!cached_ || wanted >= kBlockSize) {
    return ReadBlock(offset, buffer, wanted) ? wanted : 0;
  }
  size_t done = 0;
  while (done < wanted) {
    const int64_t at = offset + static_cast<int64_t>(done);
    const Block* block = BlockAt(at);
    if (!block) break;
    const size_t skip = static_cast<size_t>(at - block->start);
    const size_t count = std::min(wanted - done, block->data.size() - skip);
    memcpy(buffer + done, block->data.data() + skip, count);
    done += count;
  }
  return done;
}

const Source::Block* Source::BlockAt(int64_t offset) {
  // Blocks are aligned: offset 20000 falls in the block starting at 16384.
  const int64_t start = offset - offset % static_cast<int64_t>(kBlockSize);
  for (const Block& block : blocks_) {
    if (block.start == start) return &block;
  }
  // A miss reuses the 8 blocks in turn, whatever their use.
  Block& block = blocks_[next_victim_];
  next_victim_ = (next_victim_ + 1) % kBlockCount;
  const size_t size =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kBlockSize), length_ - start));
  // The block is marked empty first, so a failed read leaves no block claiming this start with old
  // data.
  block.start = -1;
  block.data.resize(size);
  if (!ReadBlock(start, block.data.data(), size)) return nullptr;
  block.start = start;
  return &block;
}

}  // namespace engine::doc
