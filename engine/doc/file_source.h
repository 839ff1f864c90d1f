// A document source over a file opened read-only by path; the file stays open as long as the
// source lives.
#ifndef ENGINE_DOC_FILE_SOURCE_H_
#define ENGINE_DOC_FILE_SOURCE_H_

#include <memory>

#include "engine/doc/source.h"

namespace engine::doc {

class FileSource : public Source {
 public:
  // Opens `path` (bytes handed to the system unchanged); null when it cannot be opened.
  static std::shared_ptr<FileSource> Open(const char* path);
  ~FileSource() override;

  bool ReadBlock(int64_t offset, char* buffer, size_t size) override;

 private:
  FileSource(const char* path, int fd, int64_t length);

  int fd_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_FILE_SOURCE_H_
