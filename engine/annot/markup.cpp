// Highlight, Underline, StrikeOut and Squiggly marks over quadrilaterals.
#include "engine/annot/markup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/annot/entries.h"
#include "engine/annot/line_endings.h"
#include "engine/geom/point.h"

namespace engine::annot {
namespace {

// Most zigzag steps of one squiggly quadrilateral.
constexpr int kMaxSquiggleSteps = 2000;

// A quadrilateral as its top and bottom edges, each running in the text's direction.
struct Quad {
  geom::Point top_start, top_end, bottom_start, bottom_end;
};

geom::Point Lerp(geom::Point a, geom::Point b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Producers write the points as top edge then bottom edge (x1 y1 x2 y2 on top, x3 y3 x4 y4
// below, both left to right); the standard's counterclockwise order (bottom left, bottom
// right, top right, top left) reverses the second edge. Both are read; the edge farther
// along the normal to the left of the text direction is the top.
Quad ReadQuad(const float* v) {
  const geom::Point p1{v[0], v[1]}, p2{v[2], v[3]}, p3{v[4], v[5]}, p4{v[6], v[7]};
  geom::Point a0 = p1, a1 = p2, b0 = p3, b1 = p4;
  const float dot = (p2.x - p1.x) * (p4.x - p3.x) + (p2.y - p1.y) * (p4.y - p3.y);
  if (dot < 0) std::swap(b0, b1);
  geom::Point d{a1.x - a0.x, a1.y - a0.y};
  if (d.x == 0 && d.y == 0) d = {1, 0};
  const geom::Point up{-d.y, d.x};
  const float a_height = (a0.x + a1.x) * up.x + (a0.y + a1.y) * up.y;
  const float b_height = (b0.x + b1.x) * up.x + (b0.y + b1.y) * up.y;
  if (a_height >= b_height) return {a0, a1, b0, b1};
  return {b0, b1, a0, a1};
}

// The distance between the two edges' midpoints.
float Height(const Quad& q) {
  const geom::Point top = Lerp(q.top_start, q.top_end, 0.5f);
  const geom::Point bottom = Lerp(q.bottom_start, q.bottom_end, 0.5f);
  return std::hypot(top.x - bottom.x, top.y - bottom.y);
}

// A line across the quadrilateral at `t` of its height from the bottom.
void WriteCrossLine(const Quad& q, float t, ContentWriter& writer) {
  writer.MoveTo(Lerp(q.bottom_start, q.top_start, t));
  writer.LineTo(Lerp(q.bottom_end, q.top_end, t));
}

void WriteSquiggle(const Quad& q, ContentWriter& writer) {
  const float height = Height(q);
  const geom::Point start = q.bottom_start, end = q.bottom_end;
  const float length = std::hypot(end.x - start.x, end.y - start.y);
  if (!(height > 0) || !(length > 0)) return;
  const geom::Point along{(end.x - start.x) / length, (end.y - start.y) / length};
  const geom::Point up{-along.y, along.x};
  // Teeth as wide as a sixth of the height, an eighth of the height tall.
  const float step = std::max(height / 6, 0.5f);
  const int steps = std::min(static_cast<int>(length / step) + 1, kMaxSquiggleSteps);
  const float amplitude = height / 8;
  for (int i = 0; i <= steps; ++i) {
    const float s = std::min(i * step, length);
    const float lift = (i % 2 == 0) ? height / 32 : height / 32 + amplitude;
    const geom::Point p{start.x + along.x * s + up.x * lift, start.y + along.y * s + up.y * lift};
    if (i == 0) {
      writer.MoveTo(p);
    } else {
      writer.LineTo(p);
    }
  }
}

}  // namespace

bool WriteMarkup(QPDFObjectHandle annot, MarkupKind kind, ContentWriter& writer) {
  std::vector<float> v;
  if (!ReadNumberArray(annot.getKey("/QuadPoints"), kMaxAnnotationNumbers, &v)) return false;
  if (v.empty() || v.size() % 8 != 0) return false;
  // Without a colour highlights are yellow and the other marks black, as viewers draw them.
  const AnnotationColor color = ReadColorOr(
      annot.getKey("/C"), kind == MarkupKind::kHighlight ? YellowColor() : BlackColor());
  if (color.IsTransparent()) return false;
  std::vector<Quad> quads;
  for (size_t i = 0; i < v.size(); i += 8) quads.push_back(ReadQuad(&v[i]));

  if (kind == MarkupKind::kHighlight) {
    writer.FillColor(color);
    // Each quadrilateral with rounded ends that reach a quarter of its height past it.
    for (const Quad& q : quads) {
      const float bulge = Height(q) / 3;
      const geom::Point along = DirectionBetween(q.bottom_start, q.bottom_end);
      const geom::Point out{along.x * bulge, along.y * bulge};
      writer.MoveTo(q.bottom_start);
      writer.LineTo(q.bottom_end);
      writer.CurveTo({q.bottom_end.x + out.x, q.bottom_end.y + out.y},
                     {q.top_end.x + out.x, q.top_end.y + out.y}, q.top_end);
      writer.LineTo(q.top_start);
      writer.CurveTo({q.top_start.x - out.x, q.top_start.y - out.y},
                     {q.bottom_start.x - out.x, q.bottom_start.y - out.y}, q.bottom_start);
      writer.Close();
    }
    writer.Op("f");
    return true;
  }

  writer.StrokeColor(color);
  for (const Quad& q : quads) {
    const float height = Height(q);
    if (!(height > 0)) continue;
    switch (kind) {
      case MarkupKind::kUnderline:
        // A line a fourteenth of the height thick, near the bottom of the quadrilateral
        // (which reaches down to the descenders, below the baseline).
        writer.LineWidth(height / 14);
        WriteCrossLine(q, 1.0f / 14, writer);
        break;
      case MarkupKind::kStrikeOut:
        writer.LineWidth(height / 14);
        WriteCrossLine(q, 0.375f, writer);
        break;
      default:
        writer.LineWidth(height / 24);
        WriteSquiggle(q, writer);
        break;
    }
    writer.Op("S");
  }
  return true;
}

}  // namespace engine::annot
