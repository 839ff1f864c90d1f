// A path of move, line, cubic Bezier and close segments, as content streams and glyph
// outlines build it. Points are in the space of whoever built it (user, glyph or page space).
#ifndef ENGINE_GEOM_PATH_H_
#define ENGINE_GEOM_PATH_H_

#include <cstdint>
#include <vector>

#include "engine/geom/rect.h"

namespace engine::geom {

enum class FillRule : uint8_t { kNonZero, kEvenOdd };

class Path {
 public:
  enum class Verb : uint8_t { kMove, kLine, kCubic, kClose };

  void MoveTo(Point p);
  void LineTo(Point p);
  // A cubic Bezier to `end` with control points c1 and c2.
  void CubicTo(Point c1, Point c2, Point end);
  void Close();
  void AppendRect(float x, float y, float w, float h);
  void Append(const Path& other, const Matrix& m);
  void Clear();
  // Releases the spare capacity that building left, for paths kept long after they are
  // built (cached glyph outlines).
  void ShrinkToFit();

  bool IsEmpty() const { return verbs_.empty(); }
  const std::vector<Verb>& verbs() const { return verbs_; }
  // One point per kMove and kLine, three per kCubic, none per kClose.
  const std::vector<Point>& points() const { return points_; }
  bool HasCurrentPoint() const { return !verbs_.empty(); }
  Point CurrentPoint() const { return current_; }

  // Bounding box of all points (control points included), transformed by `m`.
  Rect Bounds(const Matrix& m = Matrix()) const;
  void Transform(const Matrix& m);

 private:
  std::vector<Verb> verbs_;
  std::vector<Point> points_;
  Point current_;
  Point subpath_start_;
};

}  // namespace engine::geom

#endif  // ENGINE_GEOM_PATH_H_
