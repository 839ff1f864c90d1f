// Triangle rasterization for mesh shadings.
#include "engine/render/shading/mesh_tile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::render {
namespace {

// Tile coordinates of a vertex.
struct Point2 {
  double x, y;
};

bool Before(const Point2& p, const Point2& q) { return p.y < q.y || (p.y == q.y && p.x < q.x); }

// Where the edge p-q crosses the horizontal line at `y`, with the end points put in a fixed
// order first, so that two triangles sharing an edge compute the very same crossing and
// leave neither gaps nor overlaps between them. Rows count as crossing in [top, bottom).
bool Crossing(Point2 p, Point2 q, double y, double* x) {
  if (Before(q, p)) std::swap(p, q);
  if (!(y >= p.y && y < q.y)) return false;
  *x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
  return true;
}

// The first pixel index whose centre is at or after `v`, clamped to [0, limit]; NaN and
// infinities clamp too.
int FirstCentreAtOrAfter(double v, int limit) {
  const double index = std::ceil(v - 0.5);
  if (!(index > 0)) return 0;
  if (!(index < limit)) return limit;
  return static_cast<int>(index);
}

}  // namespace

MeshTile::MeshTile(const geom::IntRect& device_area, std::shared_ptr<const ColorRamp> ramp,
                   double t0, double t1)
    : area_(device_area), ramp_(std::move(ramp)), t0_(t0), t_span_(t1 - t0) {
  const int64_t w = area_.Width(), h = area_.Height();
  scale_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(w) * h / kMaxPixels)));
  while ((w + scale_ - 1) / scale_ * ((h + scale_ - 1) / scale_) > kMaxPixels) ++scale_;
  width_ = static_cast<int>((w + scale_ - 1) / scale_);
  height_ = static_cast<int>((h + scale_ - 1) / scale_);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  max_filled_ = std::max(kMinFills, kFillsPerPixel * width_ * height_);
}

void MeshTile::Store(uint8_t* pixel, const double* channels) const {
  if (ramp_) {
    ramp_->Paint(t_span_ != 0 ? (channels[0] - t0_) / t_span_ : 0, pixel);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const double v = channels[i];
    pixel[i] = v > 0 ? (v < 255 ? static_cast<uint8_t>(v + 0.5) : 255) : 0;
  }
  pixel[3] = 255;
}

void MeshTile::FillTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  if (exhausted()) return;
  const MeshVertex* v[3] = {&a, &b, &c};
  Point2 p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = {(v[i]->x - area_.left) / scale_, (v[i]->y - area_.top) / scale_};
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
  }
  // Each channel as a plane over the tile: value = gx * x + gy * y + g0.
  const double e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
  const double e2x = p[2].x - p[0].x, e2y = p[2].y - p[0].y;
  const double det = e1x * e2y - e2x * e1y;
  if (det == 0 || !std::isfinite(det)) return;
  const int channels = ramp_ ? 1 : 3;
  double gx[3], gy[3], g0[3];
  for (int k = 0; k < channels; ++k) {
    const double d1 = v[1]->c[k] - v[0]->c[k], d2 = v[2]->c[k] - v[0]->c[k];
    gx[k] = (d1 * e2y - d2 * e1y) / det;
    gy[k] = (d2 * e1x - d1 * e2x) / det;
    g0[k] = v[0]->c[k] - gx[k] * p[0].x - gy[k] * p[0].y;
  }
  const double top = std::min({p[0].y, p[1].y, p[2].y});
  const double bottom = std::max({p[0].y, p[1].y, p[2].y});
  const int row_first = FirstCentreAtOrAfter(top, height_);
  const int row_end = FirstCentreAtOrAfter(bottom, height_);
  for (int row = row_first; row < row_end; ++row) {
    const double yc = row + 0.5;
    double xs[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      if (Crossing(p[i], p[(i + 1) % 3], yc, &xs[count])) ++count;
    }
    ++filled_;
    if (count < 2) continue;
    const double left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
    const int first = FirstCentreAtOrAfter(left, width_);
    const int end = FirstCentreAtOrAfter(right, width_);
    if (first >= end) continue;
    uint8_t* pixel = &pixels_[(static_cast<size_t>(row) * width_ + first) * 4];
    double value[3];
    for (int k = 0; k < channels; ++k) value[k] = gx[k] * (first + 0.5) + gy[k] * yc + g0[k];
    for (int col = first; col < end; ++col, pixel += 4) {
      Store(pixel, value);
      for (int k = 0; k < channels; ++k) value[k] += gx[k];
    }
    filled_ += end - first;
  }
}

void MeshTile::Read(int x, int y, int length, uint8_t* rgba) const {
  const int row = (y - area_.top) / scale_;
  for (int i = 0; i < length; ++i, rgba += 4) {
    const int col = (x + i - area_.left) / scale_;
    if (y < area_.top || row >= height_ || x + i < area_.left || col >= width_) {
      rgba[3] = 0;
      continue;
    }
    const uint8_t* pixel = &pixels_[(static_cast<size_t>(row) * width_ + col) * 4];
    rgba[0] = pixel[0];
    rgba[1] = pixel[1];
    rgba[2] = pixel[2];
    rgba[3] = pixel[3];
  }
}

}  // namespace engine::render
