// A row sink for the decoder fuzzers: reads every byte of every row it is handed, so that
// the sanitizers see rows that are too short or uninitialized.
#ifndef FUZZ_ROW_CHECKSUM_H_
#define FUZZ_ROW_CHECKSUM_H_

#include <cstddef>
#include <cstdint>

#include "engine/image/sample_rows.h"

namespace fuzz {

class RowChecksum : public engine::image::RowSink {
 public:
  explicit RowChecksum(size_t row_bytes) : row_bytes_(row_bytes) {}

  void Row(const uint8_t* samples) override {
    for (size_t i = 0; i < row_bytes_; ++i) sum_ = sum_ * 31 + samples[i];
  }

 private:
  size_t row_bytes_;
  uint32_t sum_ = 0;
};

}  // namespace fuzz

#endif  // FUZZ_ROW_CHECKSUM_H_
