// A plane of 8-bit pixels with 1 to 4 channels, and the reductions that bring decoded rows
// down to the size an image is drawn at.
#ifndef ENGINE_IMAGE_PLANE_H_
#define ENGINE_IMAGE_PLANE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image/sample_rows.h"

namespace engine::image {

struct Plane {
  int width = 0;
  int height = 0;
  int channels = 1;
  std::vector<uint8_t> data;

  uint8_t* row(int y) { return data.data() + static_cast<size_t>(y) * width * channels; }
  const uint8_t* row(int y) const {
    return data.data() + static_cast<size_t>(y) * width * channels;
  }
};

// Receives rows and builds a plane from them.
class PlaneSink : public RowSink {
 public:
  // The plane built; rows that never arrived stay zero.
  virtual Plane Finish() = 0;
};

// Averages blocks of `factor_x` by `factor_y` source pixels into one while rows arrive
// (a box filter), so a huge image never exists at full size. With 4 channels the colour is
// averaged weighted by alpha (the last channel), so transparent pixels lend no colour.
class BoxReducer : public PlaneSink {
 public:
  BoxReducer(int source_width, int source_height, int channels, int factor_x, int factor_y);

  // The next source row of `source_width * channels` bytes.
  void Row(const uint8_t* pixels) override;
  Plane Finish() override;

  int width() const { return plane_.width; }
  int height() const { return plane_.height; }

 private:
  void Emit();

  int source_width_;
  int source_height_;
  int factor_x_;
  int factor_y_;
  Plane plane_;
  std::vector<uint32_t> sums_;
  int rows_in_block_ = 0;
  int source_row_ = 0;
  int out_row_ = 0;
};

// `plane` resampled to `width` by `height`: box averages where it shrinks, the nearest
// pixel where it grows.
Plane Resample(const Plane& plane, int width, int height);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_PLANE_H_
