// Tiling patterns: one rendered cell, repeated by mapping every device pixel back into the
// pattern's lattice of cells (ISO 32000-1, 8.7.3.1).
#include "engine/render/shading/tiling_source.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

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

  void Generate(int x, int y, int length, uint8_t* rgba) const override {
    const Affine& m = device_to_pattern_;
    double px, py;
    m.Apply(x + 0.5, y + 0.5, &px, &py);
    for (int i = 0; i < length; ++i, px += m.a, py += m.b, rgba += 4) {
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

  Affine device_to_pattern_;
  Axis x_, y_;
  std::unique_ptr<Bitmap> cell_;
  bool uncoloured_;
  uint8_t tint_[3];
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
                                              const geom::IntRect& device_area, uint32_t tint_rgb,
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
    // that would exceed the cell size cap.
    x_axis.scale = std::hypot(to_device.a, to_device.b);
    y_axis.scale = std::hypot(to_device.c, to_device.d);
    double width = (x_axis.region_high - x_axis.region_low) * x_axis.scale;
    double height = (y_axis.region_high - y_axis.region_low) * y_axis.scale;
    if (!(width * height <= kMaxCellPixels)) {
      const double shrink = std::sqrt(kMaxCellPixels / (width * height));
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
    return std::make_unique<TilingSource>(to_pattern, x_axis, y_axis, std::move(cell), paint == 2,
                                          tint_rgb);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace engine::render
