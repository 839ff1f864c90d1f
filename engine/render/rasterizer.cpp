// Path filling and stroking through AGG's vertex pipeline.
#include "engine/render/rasterizer.h"

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

using geom::Path;

// Device coordinates are clamped to this magnitude: beyond it a path only describes
// "far outside", and curve flattening stays bounded.
constexpr double kDeviceLimit = 1e7;
// A dashed stroke with more dashes than this is drawn solid.
constexpr double kMaxDashes = 2e5;
// The device length that zero-length subpaths and dashes are stroked along.
constexpr double kDotStep = 0.01;

// Feeds a geom::Path to AGG as a vertex source, each point mapped by `m` and clamped to
// +/- `limit`. With a dot step set, a subpath of zero length (one point, closed, or points
// that all coincide) comes out as a segment of that tiny step instead, so that a stroke gives
// it round or square caps: a dot.
class PathSource {
 public:
  PathSource(const Path& path, const agg::trans_affine& m, double limit)
      : path_(path), m_(m), limit_(limit) {}

  // The step (in output space) that zero-length subpaths are drawn along.
  void set_dot_step(double dx, double dy) {
    dot_dx_ = dx;
    dot_dy_ = dy;
  }

  void rewind(unsigned) {
    verb_ = 0;
    point_ = 0;
    cubic_step_ = 0;
    dot_pending_ = false;
  }

  unsigned vertex(double* x, double* y) {
    if (dot_pending_) {
      dot_pending_ = false;
      *x = std::clamp(dot_x_ + dot_dx_, -limit_, limit_);
      *y = std::clamp(dot_y_ + dot_dy_, -limit_, limit_);
      return agg::path_cmd_line_to;
    }
    const auto& verbs = path_.verbs();
    while (verb_ < verbs.size()) {
      switch (verbs[verb_]) {
        case Path::Verb::kMove:
          if ((dot_dx_ != 0 || dot_dy_ != 0) && SkipZeroLengthSubpath()) {
            Map(dot_point_, &dot_x_, &dot_y_);
            *x = std::clamp(dot_x_, -limit_, limit_);
            *y = std::clamp(dot_y_, -limit_, limit_);
            dot_pending_ = true;
            return agg::path_cmd_move_to;
          }
          ++verb_;
          Point(x, y);
          return agg::path_cmd_move_to;
        case Path::Verb::kLine:
          ++verb_;
          Point(x, y);
          return agg::path_cmd_line_to;
        case Path::Verb::kCubic:
          if (++cubic_step_ == 3) {
            cubic_step_ = 0;
            ++verb_;
          }
          Point(x, y);
          return agg::path_cmd_curve4;
        case Path::Verb::kClose:
          ++verb_;
          *x = *y = 0;
          return agg::path_cmd_end_poly | agg::path_flags_close;
      }
    }
    return agg::path_cmd_stop;
  }

 private:
  // At the move of a subpath: when the subpath has segments and all of its points are the
  // move's point, steps past the whole subpath, keeps that point and returns true.
  bool SkipZeroLengthSubpath() {
    const auto& verbs = path_.verbs();
    const auto& points = path_.points();
    const geom::Point start = points[point_];
    size_t verb = verb_ + 1;
    size_t point = point_ + 1;
    for (; verb < verbs.size() && verbs[verb] != Path::Verb::kMove; ++verb) {
      const size_t count = verbs[verb] == Path::Verb::kCubic  ? 3
                           : verbs[verb] == Path::Verb::kLine ? 1
                                                              : 0;
      for (size_t i = 0; i < count; ++i, ++point) {
        if (points[point].x != start.x || points[point].y != start.y) return false;
      }
    }
    if (verb == verb_ + 1) return false;
    verb_ = verb;
    point_ = point;
    dot_point_ = start;
    return true;
  }

  void Map(const geom::Point& p, double* x, double* y) const {
    *x = p.x;
    *y = p.y;
    m_.transform(x, y);
  }

  void Point(double* x, double* y) {
    double px, py;
    Map(path_.points()[point_++], &px, &py);
    *x = std::clamp(px, -limit_, limit_);
    *y = std::clamp(py, -limit_, limit_);
  }

  const Path& path_;
  agg::trans_affine m_;
  double limit_;
  size_t verb_ = 0;
  size_t point_ = 0;
  int cubic_step_ = 0;
  double dot_dx_ = 0;
  double dot_dy_ = 0;
  bool dot_pending_ = false;
  geom::Point dot_point_;
  double dot_x_ = 0;
  double dot_y_ = 0;
};

bool IsFinite(const Path& path) {
  for (const geom::Point& p : path.points()) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

bool IsFinite(const geom::Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

agg::trans_affine ToAgg(const geom::Matrix& m) {
  return agg::trans_affine(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Length of the path's control polygon, a bound on its true length.
double PolygonLength(const Path& path, const agg::trans_affine& m) {
  double length = 0;
  double last_x = 0, last_y = 0;
  bool have_last = false;
  size_t point = 0;
  for (Path::Verb verb : path.verbs()) {
    const int count = verb == Path::Verb::kCubic ? 3 : verb == Path::Verb::kClose ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      double x = path.points()[point].x, y = path.points()[point].y;
      ++point;
      m.transform(&x, &y);
      if (have_last && verb != Path::Verb::kMove) length += std::hypot(x - last_x, y - last_y);
      last_x = x;
      last_y = y;
      have_last = true;
    }
  }
  return length;
}

// True when every point of `path` mapped by `m` lies within `box`, and `box` lies where
// device coordinates in 1/256 pixel still fit an int: then so do its curves, and the path's
// lines need no clipping to give the coverage that clipping to `box` gives.
bool Within(const Path& path, const agg::trans_affine& m, const geom::IntRect& box) {
  constexpr int kLimit = 1 << 22;
  if (box.left < -kLimit || box.top < -kLimit || box.right > kLimit || box.bottom > kLimit) {
    return false;
  }
  for (const geom::Point& p : path.points()) {
    double x = p.x, y = p.y;
    m.transform(&x, &y);
    if (!(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)) return false;
  }
  return true;
}

agg::line_cap_e CapOf(int cap) {
  return cap == 1 ? agg::round_cap : cap == 2 ? agg::square_cap : agg::butt_cap;
}

agg::line_join_e JoinOf(int join) {
  return join == 1 ? agg::round_join : join == 2 ? agg::bevel_join : agg::miter_join_revert;
}

// The dash array usable as given: non-negative, finite, not all zero, not too fine for the
// path's length. Empty means solid. With round or square caps, dashes of zero length become
// `dot_step` long (taken from the gap after them) so that the stroke draws their caps.
std::vector<double> UsableDashes(const page::LineState& line, double scale, double length,
                                 double dot_step) {
  std::vector<double> dashes;
  double period = 0;
  for (float d : line.dash) {
    if (!std::isfinite(d) || d < 0) return {};
    dashes.push_back(d * scale);
    period += d * scale;
  }
  if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  if (period <= 0 || length / period > kMaxDashes) return {};
  if (line.cap == 1 || line.cap == 2) {
    for (size_t i = 0; i + 1 < dashes.size(); i += 2) {
      if (dashes[i] == 0 && dashes[i + 1] >= dot_step) {
        dashes[i] = dot_step;
        dashes[i + 1] -= dot_step;
      }
    }
  }
  return dashes;
}

template <typename Source>
void AddStrokeOf(agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>& ras, Source& source,
                 const page::LineState& line, double width, double approximation,
                 const std::vector<double>& dashes, double phase, agg::trans_affine* m) {
  auto stroke_through = [&](auto& input) {
    agg::conv_stroke<std::remove_reference_t<decltype(input)>> stroke(input);
    stroke.width(width);
    stroke.line_cap(CapOf(line.cap));
    stroke.line_join(JoinOf(line.join));
    stroke.miter_limit(std::isfinite(line.miter_limit) && line.miter_limit >= 1 ? line.miter_limit
                                                                                : 10.0);
    stroke.approximation_scale(approximation);
    if (m) {
      agg::conv_transform<decltype(stroke)> transformed(stroke, *m);
      ras.add_path(transformed);
    } else {
      ras.add_path(stroke);
    }
  };
  if (dashes.empty()) {
    stroke_through(source);
    return;
  }
  agg::conv_dash<Source> dash(source);
  for (size_t i = 0; i + 1 < dashes.size(); i += 2) dash.add_dash(dashes[i], dashes[i + 1]);
  dash.dash_start(phase);
  stroke_through(dash);
}

}  // namespace

Rasterizer::Rasterizer(const geom::IntRect& clip, bool antialias, Paths paths)
    : clip_(clip), paths_(paths) {
  if (paths_ == Paths::kAny) ras_.clip_box(clip.left, clip.top, clip.right, clip.bottom);
  if (!antialias) ras_.gamma(agg::gamma_threshold(0.5));
}

void Rasterizer::SetFillRule(geom::FillRule rule) {
  ras_.filling_rule(rule == geom::FillRule::kEvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
}

void Rasterizer::Reset() { ras_.reset(); }

bool Rasterizer::AddFill(const geom::Path& path, const geom::Matrix& to_device) {
  if (path.IsEmpty() || !IsFinite(path) || !IsFinite(to_device)) return false;
  const agg::trans_affine m = ToAgg(to_device);
  if (paths_ == Paths::kFillsWithin && !Within(path, m, clip_)) return false;
  PathSource source(path, m, kDeviceLimit);
  agg::conv_curve<PathSource> curves(source);
  ras_.add_path(curves);
  return true;
}

bool Rasterizer::AddStroke(const geom::Path& path, const geom::Matrix& to_device,
                           const page::LineState& line) {
  if (paths_ == Paths::kFillsWithin) return false;
  if (path.IsEmpty() || !IsFinite(path) || !IsFinite(to_device)) return false;
  agg::trans_affine m = ToAgg(to_device);
  const double x_scale = to_device.XScale(), y_scale = to_device.YScale();
  const double min_scale = std::min(x_scale, y_scale);
  const double max_scale = std::max(x_scale, y_scale);
  const double width = std::isfinite(line.width) && line.width > 0 ? line.width : 0;
  const double phase = std::isfinite(line.dash_phase) ? line.dash_phase : 0;

  // Thin lines and lines under a near-uniform transform are stroked in device space (with
  // the pen scaled); others in user space, transformed after.
  const bool uniform = max_scale > 0 && (max_scale - min_scale) <= max_scale * 1e-3 &&
                       std::fabs(to_device.a * to_device.c + to_device.b * to_device.d) <=
                           max_scale * max_scale * 1e-3;
  const double device_width = width * min_scale;
  // Zero-length subpaths (along the x axis of user space) and zero-length dashes (along the
  // path) are drawn as segments a hundredth of a device pixel long, so that round and square
  // caps make dots of them.
  const bool dots = line.cap == 1 || line.cap == 2;
  if (device_width < 1 || uniform) {
    const double scale = uniform ? max_scale : std::sqrt(std::fabs(to_device.Determinant()));
    PathSource source(path, m, kDeviceLimit);
    const double x_axis = std::hypot(to_device.a, to_device.b);
    if (dots && x_axis > 0) {
      source.set_dot_step(kDotStep * to_device.a / x_axis, kDotStep * to_device.b / x_axis);
    }
    agg::conv_curve<PathSource> curves(source);
    const std::vector<double> dashes = UsableDashes(line, scale, PolygonLength(path, m), kDotStep);
    AddStrokeOf(ras_, curves, line, std::max(1.0, width * scale), 1.0, dashes, phase * scale,
                nullptr);
    return true;
  }
  const double limit = kDeviceLimit / std::max(1.0, max_scale);
  const double dot_step = kDotStep / max_scale;
  PathSource source(path, agg::trans_affine(), limit);
  if (dots) source.set_dot_step(dot_step, 0);
  agg::conv_curve<PathSource> curves(source);
  curves.approximation_scale(max_scale);
  const std::vector<double> dashes =
      UsableDashes(line, 1.0, PolygonLength(path, agg::trans_affine()), dot_step);
  AddStrokeOf(ras_, curves, line, width, max_scale, dashes, phase, &m);
  return true;
}

}  // namespace engine::render
