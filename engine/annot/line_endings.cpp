// Line ending shapes, scaled with the line width as viewers draw them.
#include "engine/annot/line_endings.h"

#include <algorithm>
#include <cmath>

namespace engine::annot {
namespace {

// Places a point in a frame set by the line: `a` units along `along` and `b` units along `across`.
// For example, along (1,0), across (0,1), a=3, b=-2 gives origin+(3,-2).
geom::Point At(geom::Point origin, geom::Point along, float a, geom::Point across, float b) {
  return {origin.x + along.x * a + across.x * b, origin.y + along.y * a + across.y * b};
}

}  // namespace

geom::Point DirectionBetween(geom::Point from, geom::Point to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::hypot(dx, dy);
  // The negated test also catches NaN lengths from non-finite coordinates, so callers always get a
  // usable unit vector.
  if (!(length > 0)) return {1, 0};
  return {dx / length, dy / length};
}

LineEnding LineEndingFromName(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    LineEnding ending;
  } kNames[] = {
      {"Square", LineEnding::kSquare},
      {"Circle", LineEnding::kCircle},
      {"Diamond", LineEnding::kDiamond},
      {"OpenArrow", LineEnding::kOpenArrow},
      {"ClosedArrow", LineEnding::kClosedArrow},
      {"Butt", LineEnding::kButt},
      {"ROpenArrow", LineEnding::kROpenArrow},
      {"RClosedArrow", LineEnding::kRClosedArrow},
      {"Slash", LineEnding::kSlash},
  };
  // The match is exact and case-sensitive, so an empty or differently cased name falls through to
  // kNone.
  for (const auto& entry : kNames) {
    if (entry.name == name) return entry.ending;
  }
  return LineEnding::kNone;
}

void WriteLineEnding(ContentWriter& writer, LineEnding ending, geom::Point tip,
                     geom::Point direction, float width, bool fill) {
  // Shapes are six line widths across (at least six units), as common viewers size them.
  const float half = 3 * std::max(width, 1.0f);
  const geom::Point d = direction;
  // The direction is turned a quarter turn counterclockwise; d=(1,0) gives n=(0,1).
  const geom::Point n{-d.y, d.x};
  // "b" closes, fills and strokes the path, while "s" only closes and strokes it.
  const char* closed_paint = fill ? "b" : "s";
  switch (ending) {
    case LineEnding::kNone:
      return;
    case LineEnding::kSquare:
      // The square is centred on the tip with side 2*half; width 2 gives half 6 and a 12-unit
      // square.
      writer.MoveTo(At(tip, d, half, n, half));
      writer.LineTo(At(tip, d, -half, n, half));
      writer.LineTo(At(tip, d, -half, n, -half));
      writer.LineTo(At(tip, d, half, n, -half));
      writer.Op(closed_paint);
      return;
    case LineEnding::kCircle:
      writer.Circle(tip, half);
      writer.Op(closed_paint);
      return;
    case LineEnding::kDiamond:
      writer.MoveTo(At(tip, d, half, n, 0));
      writer.LineTo(At(tip, d, 0, n, half));
      writer.LineTo(At(tip, d, -half, n, 0));
      writer.LineTo(At(tip, d, 0, n, -half));
      writer.Op(closed_paint);
      return;
    case LineEnding::kOpenArrow:
    case LineEnding::kClosedArrow:
    case LineEnding::kROpenArrow:
    case LineEnding::kRClosedArrow: {
      // The reversed arrows open away from the line instead of along it.
      const bool reversed =
          ending == LineEnding::kROpenArrow || ending == LineEnding::kRClosedArrow;
      // Since d points out of the line, a negative offset puts the wings back over the line. Width
      // 1 gives wings 6 units back and 3 to each side.
      const float back = reversed ? 2 * half : -2 * half;
      writer.MoveTo(At(tip, d, back, n, half));
      writer.LineTo(tip);
      writer.LineTo(At(tip, d, back, n, -half));
      if (ending == LineEnding::kOpenArrow || ending == LineEnding::kROpenArrow) {
        // Open arrows stay an unclosed two-segment stroke, so no wing-to-wing edge is drawn.
        writer.Op("S");
      } else {
        writer.Op(closed_paint);
      }
      return;
    }
    case LineEnding::kButt:
      writer.MoveTo(At(tip, d, 0, n, half));
      writer.LineTo(At(tip, d, 0, n, -half));
      writer.Op("S");
      return;
    case LineEnding::kSlash: {
      // Thirty degrees clockwise from the perpendicular.
      const float c = std::cos(3.14159265f / 6), s = std::sin(3.14159265f / 6);
      // The normal is turned 30 degrees clockwise, as (x cos + y sin, y cos - x sin).
      const geom::Point slash{n.x * c + n.y * s, n.y * c - n.x * s};
      // The `d` term is scaled by zero, so the slash is a 2*half segment centred on the tip.
      writer.MoveTo(At(tip, slash, half, d, 0));
      writer.LineTo(At(tip, slash, -half, d, 0));
      writer.Op("S");
      return;
    }
  }
}

}  // namespace engine::annot
