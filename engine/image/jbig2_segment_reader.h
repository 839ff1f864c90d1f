// Reading JBIG2 segment data: big-endian fields bounded by the segment's end, and the
// region segment information field that every region segment starts with.
#ifndef ENGINE_IMAGE_JBIG2_SEGMENT_READER_H_
#define ENGINE_IMAGE_JBIG2_SEGMENT_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine::image {

// Reads past the end yield 0 and stay at the end.
class Jbig2Reader {
 public:
  Jbig2Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t count) const { return count <= size_ - position_; }
  uint8_t U8() { return Has(1) ? data_[position_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>((U8() << 8) | U8()); }
  uint32_t U32() {
    uint32_t high = U16();
    return (high << 16) | U16();
  }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  size_t position() const { return position_; }
  void Skip(size_t count) { position_ += std::min(count, size_ - position_); }
  const uint8_t* here() const { return data_ + position_; }
  size_t left() const { return size_ - position_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

struct Jbig2RegionInfo {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int op = 0;
};

// Reads the region information field; false when it is cut short or its size is empty or
// beyond the decoder's bounds.
bool ReadRegionInfo(Jbig2Reader* reader, Jbig2RegionInfo* info);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_SEGMENT_READER_H_
