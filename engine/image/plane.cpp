// Reductions and resampling of pixel planes.
#include "engine/image/plane.h"

#include <algorithm>
#include <cstring>

namespace engine::image {

// Factors below 1 act as 1. Output sizes round up; for example, 10 columns at factor 4 give 3, and
// the last of those averages only 2 pixels.
BoxReducer::BoxReducer(int source_width, int source_height, int channels, int factor_x,
                       int factor_y)
    : source_width_(source_width),
      source_height_(source_height),
      factor_x_(std::max(factor_x, 1)),
      factor_y_(std::max(factor_y, 1)) {
  plane_.width = (source_width + factor_x_ - 1) / factor_x_;
  plane_.height = (source_height + factor_y_ - 1) / factor_y_;
  plane_.channels = channels;
  plane_.data.assign(static_cast<size_t>(plane_.width) * plane_.height * channels, 0);
  // With both factors 1, `sums_` stays empty and rows are copied straight through.
  if (factor_x_ > 1 || factor_y_ > 1) {
    sums_.assign(static_cast<size_t>(plane_.width) * (channels + 1), 0);
  }
}

void BoxReducer::Row(const uint8_t* pixels) {
  // Rows beyond the source height are ignored.
  if (source_row_ >= source_height_) return;
  ++source_row_;
  const int channels = plane_.channels;
  if (sums_.empty()) {
    std::copy(pixels, pixels + static_cast<size_t>(source_width_) * channels,
              plane_.row(out_row_++));
    return;
  }
  // Per output column: the channel sums then the pixel count.
  const int stride = channels + 1;
  // Walks the output columns along with the source pixels, `left` pixels before the next.
  const uint8_t* p = pixels;
  // `sum` steps one output column (channels + 1 counters) every factor_x source pixels.
  uint32_t* sum = sums_.data();
  int left = factor_x_;
  if (channels == 4) {
    for (int x = 0; x < source_width_; ++x, p += 4) {
      const uint32_t alpha = p[3];
      // Colour is summed premultiplied by alpha, so transparent pixels add nothing.
      sum[0] += p[0] * alpha;
      sum[1] += p[1] * alpha;
      sum[2] += p[2] * alpha;
      sum[3] += alpha;
      ++sum[4];
      // A short last block simply has a smaller pixel count.
      if (--left == 0) {
        left = factor_x_;
        sum += 5;
      }
    }
  } else {
    for (int x = 0; x < source_width_; ++x, p += channels) {
      for (int c = 0; c < channels; ++c) sum[c] += p[c];
      ++sum[channels];
      if (--left == 0) {
        left = factor_x_;
        sum += stride;
      }
    }
  }
  // A full block of rows is written out here; a partial final block waits for Finish.
  if (++rows_in_block_ == factor_y_) Emit();
}

void BoxReducer::Emit() {
  // Does nothing when no rows are pending, so Finish after a complete last block adds no row.
  if (rows_in_block_ == 0 || out_row_ >= plane_.height) return;
  const int channels = plane_.channels;
  const int stride = channels + 1;
  uint8_t* out = plane_.row(out_row_++);
  const uint32_t* sum = sums_.data();
  for (int x = 0; x < plane_.width; ++x, sum += stride, out += channels) {
    const uint32_t count = std::max<uint32_t>(sum[channels], 1);
    if (channels == 4) {
      const uint32_t alpha = sum[3];
      // For example, red 200 at alpha 255 averaged with red 0 at alpha 0 gives (51000+127)/255 =
      // 200 for red and (255+1)/2 = 128 for alpha.
      if (alpha) {
        const uint32_t half = alpha / 2;
        out[0] = static_cast<uint8_t>((sum[0] + half) / alpha);
        out[1] = static_cast<uint8_t>((sum[1] + half) / alpha);
        out[2] = static_cast<uint8_t>((sum[2] + half) / alpha);
      } else {
        out[0] = out[1] = out[2] = 0;
      }
      out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
    } else {
      for (int c = 0; c < channels; ++c) {
        out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
      }
    }
  }
  // The counters are cleared for the next block of rows.
  std::memset(sums_.data(), 0, sums_.size() * sizeof(uint32_t));
  rows_in_block_ = 0;
}

// Flushes any partial last block and moves the plane out; the reducer holds no plane afterwards.
Plane BoxReducer::Finish() {
  Emit();
  return std::move(plane_);
}

Plane Resample(const Plane& plane, int width, int height) {
  if (plane.width == width && plane.height == height) return plane;
  Plane out;
  out.width = width;
  out.height = height;
  out.channels = plane.channels;
  out.data.assign(static_cast<size_t>(width) * height * plane.channels, 0);
  // An empty source yields a zero-filled plane of the requested size.
  if (plane.width <= 0 || plane.height <= 0) return out;
  const int channels = plane.channels;
  std::vector<int> x0(width), x1(width);
  // Each output column covers the source range [x0, x1), at least one pixel wide. For example, 10
  // into 3 gives [0,3), [3,6) and [6,10), while 3 into 5 repeats pixels: [0,1), [0,1), [1,2),
  // [1,2), [2,3).
  for (int x = 0; x < width; ++x) {
    x0[x] = static_cast<int>(static_cast<int64_t>(x) * plane.width / width);
    x1[x] =
        std::max(x0[x] + 1, static_cast<int>(static_cast<int64_t>(x + 1) * plane.width / width));
  }
  std::vector<uint32_t> sums(channels);
  for (int y = 0; y < height; ++y) {
    int y0 = static_cast<int>(static_cast<int64_t>(y) * plane.height / height);
    int y1 =
        std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * plane.height / height));
    uint8_t* o = out.row(y);
    for (int x = 0; x < width; ++x, o += channels) {
      std::fill(sums.begin(), sums.end(), 0);
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* p = plane.row(sy) + static_cast<size_t>(x0[x]) * channels;
        for (int sx = x0[x]; sx < x1[x]; ++sx, p += channels) {
          for (int c = 0; c < channels; ++c) sums[c] += p[c];
        }
      }
      // The count is at least 1, because every range is at least one pixel in each direction.
      uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1[x] - x0[x]));
      for (int c = 0; c < channels; ++c) o[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace engine::image
