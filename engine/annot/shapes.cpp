// Square, Circle, Line, Polygon, PolyLine and Ink appearances.
#include "engine/annot/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/annot/annotation_font.h"
#include "engine/annot/cloud.h"
#include "engine/annot/entries.h"
#include "engine/annot/line_endings.h"
#include "engine/doc/text_string.h"

namespace engine::annot {
namespace {

// Most strokes of an ink annotation and most points over all of them.
constexpr int kMaxInkStrokes = 10000;
constexpr size_t kMaxInkPoints = 200000;
// Points of the ellipse a cloudy circle goes around.
constexpr int kCloudEllipsePoints = 48;
// Line captions: their size and their longest text (UTF-16 units).
constexpr float kCaptionSize = 9;
constexpr size_t kMaxCaptionLength = 1000;

// The stroke colour (C; black when absent or invalid, as viewers draw it) and the interior
// colour (IC; absent or invalid is none).
AnnotationColor StrokeColorOf(QPDFObjectHandle annot) {
  return ReadColorOr(annot.getKey("/C"), BlackColor());
}

AnnotationColor InteriorColorOf(QPDFObjectHandle annot) {
  AnnotationColor color;
  if (!ReadColor(annot.getKey("/IC"), &color)) color = AnnotationColor();
  return color;
}

// Sets the line width and dash; false when nothing is stroked (no colour or zero width).
bool SetStroke(const AnnotationBorder& border, const AnnotationColor& color,
               ContentWriter& writer) {
  if (color.IsTransparent() || border.width <= 0) return false;
  writer.StrokeColor(color);
  writer.LineWidth(border.width);
  if (!border.dash.empty()) {
    writer.Dash(border.dash.data(), static_cast<int>(border.dash.size()));
  }
  return true;
}

// The painting operator for a path that may be stroked and may be filled.
const char* PaintOp(bool stroke, bool fill) {
  if (stroke && fill) return "B";
  return stroke ? "S" : "f";
}

// Pairs of numbers as points; false for an odd count or fewer than `min_points` points.
bool ReadPoints(QPDFObjectHandle array, size_t min_points, std::vector<geom::Point>* points) {
  std::vector<float> v;
  if (!ReadNumberArray(array, kMaxAnnotationNumbers, &v) || v.size() % 2 != 0) return false;
  if (v.size() / 2 < min_points) return false;
  points->clear();
  for (size_t i = 0; i < v.size(); i += 2) points->push_back({v[i], v[i + 1]});
  return true;
}

// The two LE names of `annot`.
void ReadLineEndings(QPDFObjectHandle annot, LineEnding* first, LineEnding* last) {
  *first = *last = LineEnding::kNone;
  QPDFObjectHandle endings = annot.getKey("/LE");
  if (!endings.isArray() || endings.getArrayNItems() != 2) return;
  *first = LineEndingFromName(NameOf(endings.getArrayItem(0)));
  *last = LineEndingFromName(NameOf(endings.getArrayItem(1)));
}

void WriteEndings(QPDFObjectHandle annot, geom::Point start, geom::Point start_neighbour,
                  geom::Point end, geom::Point end_neighbour, float width, ContentWriter& writer) {
  LineEnding first, last;
  ReadLineEndings(annot, &first, &last);
  if (first == LineEnding::kNone && last == LineEnding::kNone) return;
  const AnnotationColor interior = InteriorColorOf(annot);
  writer.FillColor(interior);
  // Endings are drawn solid even on a dashed line.
  writer.Dash(nullptr, 0);
  const bool fill = !interior.IsTransparent();
  WriteLineEnding(writer, first, start, DirectionBetween(start_neighbour, start), width, fill);
  WriteLineEnding(writer, last, end, DirectionBetween(end_neighbour, end), width, fill);
}

// The caption of a line (Cap true): its Contents along the line, centred on it and the line
// broken around it (CP Inline, the default) or on top of it (CP Top), moved by CO along and
// across the line. Writes the line itself too; false, having written nothing, without a
// caption. The text is in the line's colour.
bool WriteCaption(doc::Document& document, QPDFObjectHandle annot, geom::Point start,
                  geom::Point end, QPDFObjectHandle fonts, ContentWriter& writer) {
  QPDFObjectHandle cap = annot.getKey("/Cap");
  QPDFObjectHandle contents = annot.getKey("/Contents");
  if (!cap.isBool() || !cap.getBoolValue() || !contents.isString()) return false;
  std::u16string text = doc::DecodeTextString(contents.getStringValue());
  if (text.size() > kMaxCaptionLength) text.resize(kMaxCaptionLength);
  // One line: line breaks become spaces.
  for (char16_t& c : text) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  const AnnotationFont font(document, "Helvetica");
  const std::string encoded = font.Encode(text);
  const float width = font.Width(encoded, kCaptionSize);
  if (encoded.empty() || !(width > 0)) return false;
  fonts.replaceKey("/F0", font.Dictionary());

  std::vector<float> offsets;
  float along = 0, across = 0;
  if (ReadNumberArray(annot.getKey("/CO"), 2, &offsets) && offsets.size() == 2) {
    along = offsets[0];
    across = offsets[1];
  }
  const bool top = NameOf(annot.getKey("/CP")) == "Top";
  const geom::Point d = DirectionBetween(start, end);
  const float length = std::hypot(end.x - start.x, end.y - start.y);
  const geom::Point middle{(start.x + end.x) / 2 + d.x * along,
                           (start.y + end.y) / 2 + d.y * along};

  // The line, with a gap for an inline caption that fits inside it.
  const float gap = width / 2 + 2;
  const float middle_at = length / 2 + along;
  if (!top && middle_at - gap > 0 && middle_at + gap < length) {
    writer.MoveTo(start);
    writer.LineTo({middle.x - d.x * gap, middle.y - d.y * gap});
    writer.MoveTo({middle.x + d.x * gap, middle.y + d.y * gap});
    writer.LineTo(end);
  } else {
    writer.MoveTo(start);
    writer.LineTo(end);
  }
  writer.Op("S");

  // The text reads left to right (or upward) whichever way the line runs.
  const bool flip = d.x < 0 || (d.x == 0 && d.y < 0);
  const geom::Point text_d = flip ? geom::Point{-d.x, -d.y} : d;
  const geom::Point text_n{-text_d.y, text_d.x};
  const float ascent = font.Ascent(kCaptionSize), descent = font.Descent(kCaptionSize);
  const float baseline = across + (top ? 2 - descent : -(ascent + descent) / 2);
  const geom::Point origin{middle.x - text_d.x * width / 2 + text_n.x * baseline,
                           middle.y - text_d.y * width / 2 + text_n.y * baseline};
  writer.FillColor(StrokeColorOf(annot));
  writer.Op("BT");
  writer.Op("/F0").Number(kCaptionSize).Op("Tf");
  writer.Number(text_d.x).Number(text_d.y).Number(text_n.x).Number(text_n.y);
  writer.Number(origin.x).Number(origin.y);
  writer.Op("Tm");
  writer.Op(LiteralString(encoded) + " Tj");
  writer.Op("ET");
  return true;
}

}  // namespace

bool WriteSquareOrCircle(QPDFObjectHandle annot, const geom::Rect& rect, bool circle,
                         ContentWriter& writer) {
  const AnnotationBorder border = ReadBorder(annot);
  const AnnotationColor interior = InteriorColorOf(annot);
  const bool stroke = SetStroke(border, StrokeColorOf(annot), writer);
  const bool fill = !interior.IsTransparent();
  if (!stroke && !fill) return false;
  writer.FillColor(interior);
  // The border lies inside the rectangle (less the RD differences). A cloudy border goes
  // around that box into the RD margin; without RD the box leaves room for it.
  geom::Rect box = ApplyRectDifferences(annot, rect);
  const float intensity = ReadCloudIntensity(annot);
  float inset = stroke ? border.width / 2 : 0;
  if (intensity > 0 && !annot.hasKey("/RD")) inset += CloudBulge(intensity);
  box = {box.left + inset, box.bottom + inset, box.right - inset, box.top - inset};
  if (box.IsEmpty()) return false;
  if (intensity > 0) {
    std::vector<geom::Point> outline;
    if (circle) {
      const float cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
      for (int i = 0; i < kCloudEllipsePoints; ++i) {
        const float angle = 2 * 3.14159265f * i / kCloudEllipsePoints;
        outline.push_back(
            {cx + box.Width() / 2 * std::cos(angle), cy + box.Height() / 2 * std::sin(angle)});
      }
    } else {
      outline = {{box.left, box.bottom},
                 {box.right, box.bottom},
                 {box.right, box.top},
                 {box.left, box.top}};
    }
    WriteCloud(writer, outline, intensity);
  } else if (circle) {
    writer.Ellipse(box);
  } else {
    writer.Rectangle(box);
  }
  writer.Op(PaintOp(stroke, fill));
  return true;
}

bool WriteLine(doc::Document& document, QPDFObjectHandle annot, QPDFObjectHandle fonts,
               ContentWriter& writer) {
  std::vector<float> l;
  if (!ReadNumberArray(annot.getKey("/L"), 4, &l) || l.size() != 4) return false;
  geom::Point start{l[0], l[1]}, end{l[2], l[3]};
  const AnnotationBorder border = ReadBorder(annot);
  if (!SetStroke(border, StrokeColorOf(annot), writer)) return false;

  // Leader lines: LL moves the line perpendicular to itself (positive to the left of the
  // direction from start to end), LLO leaves a gap at the points and LLE extends the
  // leaders beyond the line.
  float leader = 0, extension = 0, offset = 0;
  ReadNumber(annot.getKey("/LL"), &leader);
  ReadNumber(annot.getKey("/LLE"), &extension);
  ReadNumber(annot.getKey("/LLO"), &offset);
  extension = std::max(extension, 0.0f);
  offset = std::max(offset, 0.0f);
  if (leader != 0) {
    const geom::Point d = DirectionBetween(start, end);
    const geom::Point n{-d.y, d.x};
    const float sign = leader > 0 ? 1.0f : -1.0f;
    const float from = sign * offset, to = leader + sign * extension;
    for (const geom::Point p : {start, end}) {
      writer.MoveTo({p.x + n.x * from, p.y + n.y * from});
      writer.LineTo({p.x + n.x * to, p.y + n.y * to});
    }
    writer.Op("S");
    start = {start.x + n.x * leader, start.y + n.y * leader};
    end = {end.x + n.x * leader, end.y + n.y * leader};
  }
  const bool captioned = WriteCaption(document, annot, start, end, fonts, writer);
  if (!captioned) {
    writer.MoveTo(start);
    writer.LineTo(end);
    writer.Op("S");
  }
  WriteEndings(annot, start, end, end, start, border.width, writer);
  return true;
}

bool WritePolygon(QPDFObjectHandle annot, bool closed, ContentWriter& writer) {
  std::vector<geom::Point> points;
  if (!ReadPoints(annot.getKey("/Vertices"), 2, &points)) return false;
  const AnnotationBorder border = ReadBorder(annot);
  const AnnotationColor interior = closed ? InteriorColorOf(annot) : AnnotationColor();
  const bool stroke = SetStroke(border, StrokeColorOf(annot), writer);
  const bool fill = !interior.IsTransparent();
  if (!stroke && !fill) return false;
  writer.FillColor(interior);
  const float intensity = closed ? ReadCloudIntensity(annot) : 0;
  if (intensity > 0 && points.size() >= 3) {
    WriteCloud(writer, points, intensity);
    writer.Op(PaintOp(stroke, fill));
    return true;
  }
  writer.MoveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) writer.LineTo(points[i]);
  if (closed) {
    writer.Close();
    writer.Op(PaintOp(stroke, fill));
    return true;
  }
  writer.Op("S");
  const size_t n = points.size();
  WriteEndings(annot, points[0], points[1], points[n - 1], points[n - 2], border.width, writer);
  return true;
}

bool WriteInk(QPDFObjectHandle annot, ContentWriter& writer) {
  QPDFObjectHandle list = annot.getKey("/InkList");
  if (!list.isArray()) return false;
  const int count = list.getArrayNItems();
  if (count <= 0 || count > kMaxInkStrokes) return false;
  std::vector<std::vector<geom::Point>> strokes;
  size_t total = 0;
  for (int i = 0; i < count; ++i) {
    std::vector<geom::Point> points;
    if (!ReadPoints(list.getArrayItem(i), 1, &points)) return false;
    total += points.size();
    if (total > kMaxInkPoints) return false;
    strokes.push_back(std::move(points));
  }
  const AnnotationBorder border = ReadBorder(annot);
  if (!SetStroke(border, StrokeColorOf(annot), writer)) return false;
  writer.Op("1 J 1 j");
  for (const std::vector<geom::Point>& points : strokes) {
    writer.MoveTo(points[0]);
    // A single point is a dot: a zero-length segment with round caps.
    if (points.size() == 1) writer.LineTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i) writer.LineTo(points[i]);
  }
  writer.Op("S");
  return true;
}

}  // namespace engine::annot
