// Path building and bounds.
#include "engine/geom/path.h"

#include <limits>

namespace engine::geom {

void Path::MoveTo(Point p) {
  // A MoveTo right after another replaces that move's point, so repeated moves leave one kMove
  // rather than several empty subpaths.
  if (!verbs_.empty() && verbs_.back() == Verb::kMove) {
    points_.back() = p;
  } else {
    verbs_.push_back(Verb::kMove);
    points_.push_back(p);
  }
  current_ = subpath_start_ = p;
}

void Path::LineTo(Point p) {
  // A LineTo on an empty path first moves to current_, which is the origin after construction or
  // Clear, so points() always begins with a kMove point.
  if (verbs_.empty()) MoveTo(current_);
  verbs_.push_back(Verb::kLine);
  points_.push_back(p);
  current_ = p;
}

void Path::CubicTo(Point c1, Point c2, Point end) {
  if (verbs_.empty()) MoveTo(current_);
  verbs_.push_back(Verb::kCubic);
  points_.push_back(c1);
  points_.push_back(c2);
  points_.push_back(end);
  current_ = end;
}

void Path::Close() {
  // Closing an empty path or an already closed subpath adds nothing. After a close, current_
  // returns to the subpath start and the next segment continues from there without a new kMove.
  if (verbs_.empty() || verbs_.back() == Verb::kClose) return;
  verbs_.push_back(Verb::kClose);
  current_ = subpath_start_;
}

void Path::AppendRect(float x, float y, float w, float h) {
  MoveTo({x, y});
  LineTo({x + w, y});
  LineTo({x + w, y + h});
  LineTo({x, y + h});
  Close();
}

// Verbs are copied as they are and points are transformed. Current point and subpath start take
// the other path's only when it has verbs, so appending an empty path keeps this path's state.
void Path::Append(const Path& other, const Matrix& m) {
  verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
  for (const Point& p : other.points_) points_.push_back(m.Apply(p));
  if (!other.verbs_.empty()) {
    current_ = m.Apply(other.current_);
    subpath_start_ = m.Apply(other.subpath_start_);
  }
}

void Path::Clear() {
  verbs_.clear();
  points_.clear();
  current_ = subpath_start_ = Point();
}

void Path::ShrinkToFit() {
  verbs_.shrink_to_fit();
  points_.shrink_to_fit();
}

// Control points count too, so a curve's box can be larger than the curve itself, and an empty
// path gives an all-zero Rect. For example, points (0,0) and (2,1) give {0,0,2,1}.
Rect Path::Bounds(const Matrix& m) const {
  if (points_.empty()) return Rect();
  constexpr float kMax = std::numeric_limits<float>::max();
  Rect r{kMax, kMax, -kMax, -kMax};
  for (const Point& p0 : points_) {
    const Point p = m.Apply(p0);
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  return r;
}

void Path::Transform(const Matrix& m) {
  for (Point& p : points_) p = m.Apply(p);
  current_ = m.Apply(current_);
  subpath_start_ = m.Apply(subpath_start_);
}

}  // namespace engine::geom
