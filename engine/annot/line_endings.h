// The line ending shapes of Line, PolyLine and FreeText callout annotations (LE entry).
#ifndef ENGINE_ANNOT_LINE_ENDINGS_H_
#define ENGINE_ANNOT_LINE_ENDINGS_H_

#include <string_view>

#include "engine/annot/content_writer.h"
#include "engine/geom/point.h"

namespace engine::annot {

enum class LineEnding {
  kNone,
  kSquare,
  kCircle,
  kDiamond,
  kOpenArrow,
  kClosedArrow,
  kButt,
  kROpenArrow,
  kRClosedArrow,
  kSlash,
};

// The ending named `name` (without the slash); kNone for unknown names.
LineEnding LineEndingFromName(std::string_view name);

// The unit vector from `from` to `to`; (1, 0) when the points coincide.
geom::Point DirectionBetween(geom::Point from, geom::Point to);

// Writes the ending at `tip`, the end of a line arriving in direction `direction` (a unit
// vector pointing out of the line at that end), sized for `width`, and paints it: open
// shapes stroked, closed shapes stroked and, with `fill`, filled in the current fill colour.
// The stroking colour and line width are the caller's.
void WriteLineEnding(ContentWriter& writer, LineEnding ending, geom::Point tip,
                     geom::Point direction, float width, bool fill);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_LINE_ENDINGS_H_
