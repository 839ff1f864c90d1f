// Tiling patterns: one rendered cell, repeated by mapping every device pixel back into the
// pattern's lattice of cells (ISO 32000-1, 8.7.3.1). A pattern whose period is only a few
// device pixels is averaged over each pixel instead, through a summed table of one period.
#include "engine/render/shading/tiling_source.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "engine/render/shading/pattern_source.h"
#include "engine/render/shading/shading_color.h"
#include "engine/render/shading/shading_frame.h"

namespace engine::render {
namespace {

// Most pixels of a rendered cell; finer cells are rendered at a lower resolution.
constexpr double kMaxCellPixels = 16 << 20;
// Most overlapping cells looked at per pixel along each axis, when XStep or YStep is
// smaller than the BBox.
constexpr int kMaxOverlap = 4;
// A pattern whose period spans fewer device pixels than this along either axis is averaged
// over each pixel's footprint: sampling pixel centres would alias into stripes and moire.
constexpr double kMinPeriodPixels = 4;
// Pixels per period of the averaged period along an axis that is that small.
constexpr double kTilePeriodPixels = 32;
// Most pixels of the averaged period, and of a cell rendered finer than the device for it.
constexpr double kMaxTilePixels = 1 << 20;
constexpr double kMaxAveragedCellPixels = 1 << 18;
// A pixel's footprint is averaged over at most this many periods along each axis; more whole
// periods would not change the average.
constexpr int64_t kMaxFootprintPeriods = 64;

// The cells of one axis: cell k spans [low + k step, high + k step] of which the part
// [region_low, region_high] (within [low, high]) was rendered.
struct Axis {
  double step;
  double region_low, region_high;
  // Bitmap pixels per pattern unit; the bitmap's first pixel starts at region_low along x,
  // at region_high along y (bitmap rows run downwards).
  double scale;
  int pixels;
};

// One period of the lattice (XStep by YStep, from the cell's lower left corner) resampled
// into `width` x `height` pixels, as sums of premultiplied RGBA over every rectangle from the
// period's first pixel, so that the average over any run of whole pixels, wrapping around
// the period, takes a few lookups.
class PeriodTable {
 public:
  PeriodTable(int width, int height) : width_(width), height_(height) {
    sums_.assign(static_cast<size_t>(width + 1) * (height + 1) * 4, 0);
  }

  int width() const { return width_; }
  int height() const { return height_; }

  // Sets pixel (i, j) (row j from the period's bottom) to straight BGRA `pixel` (null:
  // transparent); the pixels come in row order, each row left to right.
  void Add(int i, int j, const uint8_t* pixel) {
    uint32_t* out = At(i + 1, j + 1);
    const uint32_t* left = At(i, j + 1);
    const uint32_t* below = At(i + 1, j);
    const uint32_t* corner = At(i, j);
    const uint32_t alpha = pixel ? pixel[3] : 0;
    const uint32_t value[4] = {pixel ? (pixel[2] * alpha + 127) / 255 : 0,
                               pixel ? (pixel[1] * alpha + 127) / 255 : 0,
                               pixel ? (pixel[0] * alpha + 127) / 255 : 0, alpha};
    for (int c = 0; c < 4; ++c) out[c] = value[c] + left[c] + below[c] - corner[c];
  }

  // Sums premultiplied RGBA over columns [x0, x1) and rows [y0, y1) of the endless repetition
  // of the period into `sum`.
  void Sum(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t sum[4]) const {
    // Shift the rectangle by whole periods so that it starts in the first one.
    const int64_t shift_x = FloorDiv(x0, width_) * width_;
    const int64_t shift_y = FloorDiv(y0, height_) * height_;
    x0 -= shift_x;
    x1 -= shift_x;
    y0 -= shift_y;
    y1 -= shift_y;
    int64_t a[4], b[4], c[4], d[4];
    Cumulative(x1, y1, a);
    Cumulative(x0, y1, b);
    Cumulative(x1, y0, c);
    Cumulative(x0, y0, d);
    for (int k = 0; k < 4; ++k) sum[k] = a[k] - b[k] - c[k] + d[k];
  }

 private:
  static int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t q = value / divisor;
    return q * divisor > value ? q - 1 : q;
  }
  uint32_t* At(int i, int j) { return &sums_[(static_cast<size_t>(j) * (width_ + 1) + i) * 4]; }
  const uint32_t* At(int i, int j) const {
    return &sums_[(static_cast<size_t>(j) * (width_ + 1) + i) * 4];
  }
  // The sums over [0, x) x [0, y) of the repetition, for x, y >= 0.
  void Cumulative(int64_t x, int64_t y, int64_t out[4]) const {
    const int64_t qx = x / width_, qy = y / height_;
    const int rx = static_cast<int>(x % width_), ry = static_cast<int>(y % height_);
    const uint32_t* whole = At(width_, height_);
    const uint32_t* rows = At(width_, ry);
    const uint32_t* columns = At(rx, height_);
    const uint32_t* part = At(rx, ry);
    for (int k = 0; k < 4; ++k) {
      out[k] = qx * qy * whole[k] + qx * rows[k] + qy * columns[k] + part[k];
    }
  }

  int width_;
  int height_;
  std::vector<uint32_t> sums_;
};

class TilingSource : public PaintSource {
 public:
  TilingSource(const Affine& device_to_pattern, Axis x_axis, Axis y_axis,
               std::unique_ptr<Bitmap> cell, bool uncoloured, uint32_t tint_rgb)
      : device_to_pattern_(device_to_pattern),
        x_(x_axis),
        y_(y_axis),
        cell_(std::move(cell)),
        uncoloured_(uncoloured),
        tint_{static_cast<uint8_t>(tint_rgb >> 16), static_cast<uint8_t>(tint_rgb >> 8),
              static_cast<uint8_t>(tint_rgb)} {}

  // Averages each pixel over its footprint from now on, through one period resampled into
  // `width` x `height` pixels.
  void AverageOverPixels(int width, int height) {
    period_ = std::make_unique<PeriodTable>(width, height);
    for (int j = 0; j < height; ++j) {
      const double py = y_.region_low + (j + 0.5) * y_.step / height;
      for (int i = 0; i < width; ++i) {
        period_->Add(i, j, Sample(x_.region_low + (i + 0.5) * x_.step / width, py));
      }
    }
  }

  void Generate(int x, int y, int length, uint8_t* rgba) const override {
    const Affine& m = device_to_pattern_;
    double px, py;
    m.Apply(x + 0.5, y + 0.5, &px, &py);
    for (int i = 0; i < length; ++i, px += m.a, py += m.b, rgba += 4) {
      if (period_) {
        Average(px, py, rgba);
        continue;
      }
      const uint8_t* pixel = Sample(px, py);
      if (!pixel) {
        rgba[3] = 0;
        continue;
      }
      if (uncoloured_) {
        rgba[0] = tint_[0];
        rgba[1] = tint_[1];
        rgba[2] = tint_[2];
      } else {
        rgba[0] = pixel[2];
        rgba[1] = pixel[1];
        rgba[2] = pixel[0];
      }
      rgba[3] = pixel[3];
    }
  }

 private:
  // The cell pixel (BGRA) covering pattern point (px, py): of the cells that contain it,
  // the one painted last, that is with the largest lattice index, with any coverage.
  const uint8_t* Sample(double px, double py) const {
    const double top_x = std::floor((px - x_.region_low) / x_.step);
    const double top_y = std::floor((py - y_.region_low) / y_.step);
    if (!std::isfinite(top_x) || !std::isfinite(top_y)) return nullptr;
    for (int j = 0; j < kMaxOverlap; ++j) {
      const double ly = py - (top_y - j) * y_.step;
      if (ly > y_.region_high) break;
      for (int i = 0; i < kMaxOverlap; ++i) {
        const double lx = px - (top_x - i) * x_.step;
        if (lx > x_.region_high) break;
        const int col = std::min(x_.pixels - 1, static_cast<int>((lx - x_.region_low) * x_.scale));
        const int row = std::min(y_.pixels - 1, static_cast<int>((y_.region_high - ly) * y_.scale));
        const uint8_t* pixel = cell_->row(std::max(row, 0)) + 4 * std::max(col, 0);
        if (pixel[3] != 0) return pixel;
      }
    }
    return nullptr;
  }

  // The average over the footprint of the device pixel centred on pattern point (px, py):
  // its bounding box in pattern space, in whole pixels of the period table.
  void Average(double px, double py, uint8_t* rgba) const {
    const Affine& m = device_to_pattern_;
    const double half_x = (std::fabs(m.a) + std::fabs(m.c)) / 2;
    const double half_y = (std::fabs(m.b) + std::fabs(m.d)) / 2;
    const double per_x = period_->width() / x_.step, per_y = period_->height() / y_.step;
    const double left = (px - half_x - x_.region_low) * per_x;
    const double bottom = (py - half_y - y_.region_low) * per_y;
    if (!std::isfinite(left) || !std::isfinite(bottom) || std::fabs(left) > 1e15 ||
        std::fabs(bottom) > 1e15) {
      rgba[3] = 0;
      return;
    }
    const int64_t x0 = std::llround(left), y0 = std::llround(bottom);
    const int64_t columns = std::clamp<int64_t>(std::llround(2 * half_x * per_x), 1,
                                                kMaxFootprintPeriods * period_->width());
    const int64_t rows = std::clamp<int64_t>(std::llround(2 * half_y * per_y), 1,
                                             kMaxFootprintPeriods * period_->height());
    int64_t sum[4];
    period_->Sum(x0, x0 + columns, y0, y0 + rows, sum);
    const int64_t area = columns * rows;
    rgba[3] = static_cast<uint8_t>((sum[3] + area / 2) / area);
    for (int c = 0; c < 3; ++c) {
      rgba[c] =
          uncoloured_ ? tint_[c]
          : sum[3] > 0
              ? static_cast<uint8_t>(std::min<int64_t>(255, (sum[c] * 255 + sum[3] / 2) / sum[3]))
              : 0;
    }
  }

  Affine device_to_pattern_;
  Axis x_, y_;
  std::unique_ptr<Bitmap> cell_;
  bool uncoloured_;
  uint8_t tint_[3];
  std::unique_ptr<PeriodTable> period_;
};

// Paints nothing: no cell reaches the device area.
class NothingSource : public PaintSource {
 public:
  void Generate(int x, int y, int length, uint8_t* rgba) const override {
    for (int i = 0; i < length; ++i) rgba[4 * i + 3] = 0;
  }
};

// Works out which part of the cell [low, high] the device area needs, given the span
// [need_low, need_high] of the device area in pattern units along this axis: all of it
// when several cells reach into the span, else the part of the one cell that does. False
// when no cell does.
bool NeededRegion(double low, double high, double step, double need_low, double need_high,
                  double* region_low, double* region_high) {
  const double first = std::floor((need_low - high) / step) + 1;
  const double last = std::ceil((need_high - low) / step) - 1;
  if (!(first <= last)) return false;
  *region_low = low;
  *region_high = high;
  if (first == last) {
    *region_low = std::max(low, need_low - first * step);
    *region_high = std::min(high, need_high - first * step);
  }
  return *region_low < *region_high;
}

}  // namespace

std::unique_ptr<PaintSource> MakeTilingSource(const QPDFObjectHandle& pattern_object,
                                              const geom::Matrix& base_to_device,
                                              const geom::IntRect& device_area,
                                              std::optional<uint32_t> tint,
                                              const CellRenderer& render_cell) {
  try {
    QPDFObjectHandle pattern = pattern_object;
    if (!pattern.isStream() || device_area.IsEmpty()) return nullptr;
    QPDFObjectHandle dict = pattern.getDict();
    QPDFObjectHandle type = dict.getKey("/PatternType");
    QPDFObjectHandle paint_type = dict.getKey("/PaintType");
    if (!type.isInteger() || type.getIntValue() != 1 || !paint_type.isInteger()) return nullptr;
    const long long paint = paint_type.getIntValue();
    if (paint != 1 && paint != 2) return nullptr;
    double bbox[4], x_step, y_step;
    if (!ReadNumbers(dict.getKey("/BBox"), 4, bbox) ||
        !ReadNumber(dict.getKey("/XStep"), &x_step) ||
        !ReadNumber(dict.getKey("/YStep"), &y_step)) {
      return nullptr;
    }
    x_step = std::fabs(x_step);
    y_step = std::fabs(y_step);
    const double left = std::min(bbox[0], bbox[2]), right = std::max(bbox[0], bbox[2]);
    const double bottom = std::min(bbox[1], bbox[3]), top = std::max(bbox[1], bbox[3]);
    if (!(x_step > 0) || !(y_step > 0) || !(left < right) || !(bottom < top)) return nullptr;

    const Affine to_device =
        Affine::From(PatternMatrix(pattern)).Then(Affine::From(base_to_device));
    Affine to_pattern;
    if (!to_device.Invert(&to_pattern)) return nullptr;

    // The device area's extent in pattern space.
    double need_left = INFINITY, need_right = -INFINITY, need_bottom = INFINITY,
           need_top = -INFINITY;
    const double corners[4][2] = {{double(device_area.left), double(device_area.top)},
                                  {double(device_area.right), double(device_area.top)},
                                  {double(device_area.left), double(device_area.bottom)},
                                  {double(device_area.right), double(device_area.bottom)}};
    for (const auto& corner : corners) {
      double px, py;
      to_pattern.Apply(corner[0], corner[1], &px, &py);
      need_left = std::min(need_left, px);
      need_right = std::max(need_right, px);
      need_bottom = std::min(need_bottom, py);
      need_top = std::max(need_top, py);
    }
    Axis x_axis{x_step, 0, 0, 0, 0}, y_axis{y_step, 0, 0, 0, 0};
    if (!NeededRegion(left, right, x_step, need_left, need_right, &x_axis.region_low,
                      &x_axis.region_high) ||
        !NeededRegion(bottom, top, y_step, need_bottom, need_top, &y_axis.region_low,
                      &y_axis.region_high)) {
      return std::make_unique<NothingSource>();
    }

    // Render at device resolution (pixels per pattern unit along each axis), coarser when
    // that would exceed the cell size cap. A period of a few pixels is averaged over each
    // pixel: then the cell is rendered at least as finely as the period is resampled.
    x_axis.scale = std::hypot(to_device.a, to_device.b);
    y_axis.scale = std::hypot(to_device.c, to_device.d);
    const bool average =
        x_step * x_axis.scale < kMinPeriodPixels || y_step * y_axis.scale < kMinPeriodPixels;
    double period_width = std::max(1.0, std::ceil(x_step * x_axis.scale));
    double period_height = std::max(1.0, std::ceil(y_step * y_axis.scale));
    if (average) {
      period_width = std::max(period_width, kTilePeriodPixels);
      period_height = std::max(period_height, kTilePeriodPixels);
      if (period_width * period_height > kMaxTilePixels) {
        const double shrink = std::sqrt(kMaxTilePixels / (period_width * period_height));
        period_width = std::max(1.0, std::floor(period_width * shrink));
        period_height = std::max(1.0, std::floor(period_height * shrink));
      }
      x_axis.scale = std::max(x_axis.scale, period_width / x_step);
      y_axis.scale = std::max(y_axis.scale, period_height / y_step);
    }
    double width = (x_axis.region_high - x_axis.region_low) * x_axis.scale;
    double height = (y_axis.region_high - y_axis.region_low) * y_axis.scale;
    const double max_pixels = average ? kMaxAveragedCellPixels : kMaxCellPixels;
    if (!(width * height <= max_pixels)) {
      const double shrink = std::sqrt(max_pixels / (width * height));
      x_axis.scale *= shrink;
      y_axis.scale *= shrink;
      width *= shrink;
      height *= shrink;
    }
    // A cell thinner than a pixel still gets one.
    x_axis.pixels = static_cast<int>(std::clamp(std::ceil(width), 1.0, kMaxCellPixels));
    y_axis.pixels = static_cast<int>(std::clamp(std::ceil(height), 1.0, kMaxCellPixels));
    x_axis.scale = x_axis.pixels / (x_axis.region_high - x_axis.region_low);
    y_axis.scale = y_axis.pixels / (y_axis.region_high - y_axis.region_low);
    if (!std::isfinite(x_axis.scale) || !std::isfinite(y_axis.scale)) return nullptr;

    std::unique_ptr<Bitmap> cell =
        Bitmap::Create(x_axis.pixels, y_axis.pixels, static_cast<int>(Format::kBgra), nullptr, 0);
    if (!cell) return nullptr;
    const geom::Matrix pattern_to_bitmap(static_cast<float>(x_axis.scale), 0, 0,
                                         static_cast<float>(-y_axis.scale),
                                         static_cast<float>(-x_axis.region_low * x_axis.scale),
                                         static_cast<float>(y_axis.region_high * y_axis.scale));
    if (!render_cell(*cell, pattern_to_bitmap)) return nullptr;
    auto source = std::make_unique<TilingSource>(to_pattern, x_axis, y_axis, std::move(cell),
                                                 paint == 2 && tint, tint.value_or(0));
    if (average) {
      source->AverageOverPixels(static_cast<int>(period_width), static_cast<int>(period_height));
    }
    return source;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace engine::render
