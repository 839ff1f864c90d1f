// Rows of image samples as the decoders hand them on: packed samples of 1, 2, 4, 8 or 16
// bits, most significant bit first, each row starting on a byte boundary (the layout of
// decoded PDF image data).
#ifndef ENGINE_IMAGE_SAMPLE_ROWS_H_
#define ENGINE_IMAGE_SAMPLE_ROWS_H_

#include <qpdf/Pipeline.hh>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::image {

struct SampleFormat {
  int width = 0;
  int height = 0;
  int components = 1;
  int bits = 8;

  size_t RowBytes() const { return (static_cast<size_t>(width) * components * bits + 7) / 8; }
};

// Receives rows of samples, top to bottom.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Row(const uint8_t* samples) = 0;
};

// Cuts a byte stream into rows for a RowSink; stops the transfer (by throwing) once every
// row has arrived.
class RowAssembler : public Pipeline {
 public:
  RowAssembler(size_t row_bytes, int rows, RowSink* sink);
  void write(unsigned char const* data, size_t len) override;
  void finish() override {}

  int rows_done() const { return rows_done_; }
  // Hands on the partly filled last row (zero padded), when there is one.
  void FlushPartialRow();

 private:
  size_t row_bytes_;
  int rows_;
  RowSink* sink_;
  std::vector<uint8_t> row_;
  size_t filled_ = 0;
  int rows_done_ = 0;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_SAMPLE_ROWS_H_
