// The bytes of a document as qpdf reads them: a random-access source of known length (a file,
// a memory block or a host reader) behind qpdf's InputSource, with an optional block cache for
// sources whose reads are expensive.
#ifndef ENGINE_DOC_SOURCE_H_
#define ENGINE_DOC_SOURCE_H_

#include <qpdf/InputSource.hh>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::doc {

class Source : public InputSource {
 public:
  // `length` is the size in bytes (0 or more). With `cached`, small reads are served from a
  // few aligned blocks so that qpdf's short reads do not each reach the underlying source.
  Source(std::string name, int64_t length, bool cached);
  ~Source() override;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int64_t length() const { return length_; }

  // Reads exactly `size` bytes at `offset`, bypassing the cache; false when the underlying
  // source fails. Requires offset >= 0, size >= 1 and offset + size <= length().
  virtual bool ReadBlock(int64_t offset, char* buffer, size_t size) = 0;

  // InputSource.
  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override;
  qpdf_offset_t tell() override;
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override;
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char ch) override;

 private:
  struct Block {
    int64_t start = -1;
    std::vector<char> data;
  };
  static constexpr size_t kBlockSize = 16 * 1024;
  static constexpr size_t kBlockCount = 8;

  // Copies up to `size` bytes at `offset` (clipped to the length) into `buffer`; returns the
  // number copied, 0 on a failed read.
  size_t ReadAt(int64_t offset, char* buffer, size_t size);
  // The cached block holding `offset`, loaded when missing; null on a failed read.
  const Block* BlockAt(int64_t offset);

  std::string name_;
  int64_t length_;
  int64_t position_ = 0;
  bool cached_;
  std::array<Block, kBlockCount> blocks_;
  size_t next_victim_ = 0;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_SOURCE_H_
