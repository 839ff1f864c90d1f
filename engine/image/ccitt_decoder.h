// CCITTFaxDecode: Group 3 one-dimensional, Group 3 two-dimensional (K > 0) and Group 4
// (K < 0) fax data, with or without EOL codes and byte alignment, into 1-bit rows where
// 1 is white (0 is white when BlackIs1). Damaged data ends the image at the last good row.
#ifndef ENGINE_IMAGE_CCITT_DECODER_H_
#define ENGINE_IMAGE_CCITT_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image/sample_rows.h"

namespace engine::image {

struct CcittParams {
  int k = 0;
  bool end_of_line = false;
  bool encoded_byte_align = false;
  int columns = 1728;
  bool black_is_1 = false;
};

class CcittDecoder {
 public:
  CcittDecoder(const uint8_t* data, size_t size, const CcittParams& params);

  // Decodes up to `max_rows` rows of `width` pixels into `sink` in PDF sample order
  // (0 = black unless BlackIs1). Returns the number of rows delivered.
  int Decode(int width, int max_rows, RowSink* sink);

  // Decodes one row into `changes`: the positions where the colour changes, starting white,
  // ending at `columns`. False when the data has ended or is damaged. Used by the JBIG2
  // MMR decoder too, which codes its bitmaps the Group 4 way.
  bool DecodeRow(std::vector<int>* changes);
  // Consumes an end-of-block code (two EOLs) when one comes next.
  void SkipEndOfBlock() {
    if (Peek(24) == 0x001001) Skip(24);
  }
  // The number of bytes consumed so far (rounded up).
  size_t bytes_consumed() const { return (position_ + 7) / 8; }

 private:
  uint32_t Peek(int bits) const;
  void Skip(int bits) { position_ += static_cast<size_t>(bits); }
  bool AtEnd() const { return position_ >= bit_count_; }
  // Skips fill and EOL codes before a line; false at the end of the block.
  bool StartLine();
  int ReadRun(bool black);
  bool Decode1D(std::vector<int>* changes);
  bool Decode2D(std::vector<int>* changes);

  const uint8_t* data_;
  size_t bit_count_;
  size_t position_ = 0;
  CcittParams params_;
  std::vector<int> reference_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_CCITT_DECODER_H_
