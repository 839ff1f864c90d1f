// Cutting decoded image data into rows.
#include "engine/image/sample_rows.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine::image {
namespace {

// Thrown by write once every row has reached the sink, so that the transfer feeding this pipeline
// stops early; callers outside this file can only catch it as std::exception.
class RowsComplete : public std::exception {
 public:
  const char* what() const noexcept override { return "all image rows read"; }
};

}  // namespace

RowAssembler::RowAssembler(size_t row_bytes, int rows, RowSink* sink)
    : Pipeline("image rows", nullptr),
      row_bytes_(row_bytes),
      rows_(rows),
      sink_(sink),
      row_(row_bytes) {}

void RowAssembler::write(unsigned char const* data, size_t len) {
  while (len > 0 && rows_done_ < rows_) {
    size_t take = std::min(len, row_bytes_ - filled_);
    // With nothing buffered and a whole row present in the input, the sink gets the input bytes
    // directly and the copy into row_ is skipped.
    if (filled_ == 0 && take == row_bytes_) {
      sink_->Row(data);
    } else {
      std::memcpy(row_.data() + filled_, data, take);
      filled_ += take;
      // The input ended mid-row: the bytes stay in row_ and the next write completes the row.
      if (filled_ < row_bytes_) return;
      sink_->Row(row_.data());
      filled_ = 0;
    }
    data += take;
    len -= take;
    ++rows_done_;
  }
  // Also thrown when a write arrives after the last row, even with no bytes used.
  if (rows_done_ >= rows_) throw RowsComplete();
}

void RowAssembler::FlushPartialRow() {
  if (filled_ == 0 || rows_done_ >= rows_) return;
  // With row_bytes_ 10 and filled_ 6, bytes 6 to 9 become 0 before the row goes out.
  std::fill(row_.begin() + filled_, row_.end(), 0);
  sink_->Row(row_.data());
  filled_ = 0;
  ++rows_done_;
}

}  // namespace engine::image
