// Reduction of one-bit images straight from their packed rows: the set bits of each box are
// counted, and each count becomes a blend of the two pixels the sample values stand for.
#ifndef ENGINE_IMAGE_BILEVEL_REDUCER_H_
#define ENGINE_IMAGE_BILEVEL_REDUCER_H_

#include <cstdint>
#include <vector>

#include "engine/image/plane.h"

namespace engine::image {

// Gives the plane a SampleConverter feeding a BoxReducer would give for one-bit,
// one-component samples, without a byte or RGBA pixel per sample in between: scans are
// mostly such images, several times larger than the page they are drawn on.
class BilevelReducer : public PlaneSink {
 public:
  // `zero` and `one`: the pixel (`channels` bytes, alpha last when 4) of sample 0 and 1.
  BilevelReducer(int source_width, int source_height, int channels, int factor_x, int factor_y,
                 const uint8_t* zero, const uint8_t* one);

  // The next row of `source_width` packed bits, most significant first.
  void Row(const uint8_t* bits) override;
  Plane Finish() override;

 private:
  void Blend(uint64_t n0, uint64_t n1, uint8_t* out) const;
  void Emit();

  int source_width_;
  int source_height_;
  int factor_x_;
  int factor_y_;
  uint8_t zero_[4] = {};
  uint8_t one_[4] = {};
  Plane plane_;
  // Per output column: the set bits counted so far in the current block of rows.
  std::vector<uint64_t> ones_;
  // Per count of set bits in a whole box: its pixel (empty for very large boxes).
  std::vector<uint8_t> blends_;
  // When a byte holds the columns of whole boxes and a box has at most 255 pixels: the
  // counts per box column of each byte value, a byte each from the lowest, and the counts
  // so far per source byte in the current block. Empty otherwise.
  uint64_t group_counts_[256] = {};
  std::vector<uint64_t> byte_counts_;
  int rows_in_block_ = 0;
  int source_row_ = 0;
  int out_row_ = 0;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_BILEVEL_REDUCER_H_
