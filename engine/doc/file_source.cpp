// File source: pread on a descriptor held until the source is destroyed.
#include "engine/doc/file_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::doc {

std::shared_ptr<FileSource> FileSource::Open(const char* path) {
  if (!path) return nullptr;
  // Non-blocking so that a FIFO does not stall the open; regular files ignore the flag.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return nullptr;
  }
  const int64_t length = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
  return std::shared_ptr<FileSource>(new FileSource(path, fd, length));
}

FileSource::FileSource(const char* path, int fd, int64_t length)
    : Source(path, length, /*cached=*/true), fd_(fd) {}

FileSource::~FileSource() { close(fd_); }

bool FileSource::ReadBlock(int64_t offset, char* buffer, size_t size) {
  while (size > 0) {
    const ssize_t count = pread(fd_, buffer, size, offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    buffer += count;
    offset += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

}  // namespace engine::doc
