// Content stream text for built appearances.
#include "engine/annot/content_writer.h"

#include <cmath>
#include <cstdio>

namespace engine::annot {
namespace {

// The Bezier control distance for a quarter circle of radius 1.
constexpr float kKappa = 0.5523f;

}  // namespace

// Prints four decimals and then trims, so 1.5 gives "1.5 ", 2 gives "2 ", and -0.00001 prints as
// "-0.0000", trims to "-0" and becomes "0"; NaN and infinities are written as 0.
ContentWriter& ContentWriter::Number(float value) {
  if (!std::isfinite(value)) value = 0;
  // Wide enough for every finite float in fixed notation.
  char buffer[64];
  // The largest float has 39 integer digits; with the sign, point and four decimals it fits in 64
  // bytes.
  std::snprintf(buffer, sizeof(buffer), "%.4f", static_cast<double>(value));
  std::string number(buffer);
  // Trailing zeros and a trailing point say nothing.
  while (!number.empty() && number.back() == '0') number.pop_back();
  if (!number.empty() && number.back() == '.') number.pop_back();
  if (number.empty() || number == "-" || number == "-0") number = "0";
  text_ += number;
  text_ += ' ';
  return *this;
}

ContentWriter& ContentWriter::Op(std::string_view op) {
  text_ += op;
  text_ += '\n';
  return *this;
}

void ContentWriter::MoveTo(geom::Point p) { Number(p.x).Number(p.y).Op("m"); }

void ContentWriter::LineTo(geom::Point p) { Number(p.x).Number(p.y).Op("l"); }

void ContentWriter::CurveTo(geom::Point c1, geom::Point c2, geom::Point end) {
  Number(c1.x).Number(c1.y).Number(c2.x).Number(c2.y).Number(end.x).Number(end.y).Op("c");
}

void ContentWriter::Close() { Op("h"); }

void ContentWriter::Rectangle(const geom::Rect& rect) {
  Number(rect.left).Number(rect.bottom).Number(rect.Width()).Number(rect.Height()).Op("re");
}

void ContentWriter::Ellipse(const geom::Rect& rect) {
  const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
  const float rx = rect.Width() / 2, ry = rect.Height() / 2;
  // Scaling each radius by kappa makes each quarter curve stay close to the true ellipse.
  const float kx = rx * kKappa, ky = ry * kKappa;
  // Starts at the rightmost point and runs counterclockwise through top, left and bottom; rect 0 0
  // 20 10 gives centre 10 5, rx 10, ry 5, kx 5.523, ky 2.7615.
  MoveTo({cx + rx, cy});
  CurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  CurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  CurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  CurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  Close();
}

void ContentWriter::Circle(geom::Point center, float radius) {
  Ellipse({center.x - radius, center.y - radius, center.x + radius, center.y + radius});
}

void ContentWriter::StrokeColor(const AnnotationColor& color) { SetColor(color, true); }

void ContentWriter::FillColor(const AnnotationColor& color) { SetColor(color, false); }

// A transparent colour writes nothing, so the colour set before stays in force; any count other
// than 1 or 3 is written as CMYK.
void ContentWriter::SetColor(const AnnotationColor& color, bool stroke) {
  if (color.IsTransparent()) return;
  for (int i = 0; i < color.components; ++i) Number(color.values[i]);
  switch (color.components) {
    case 1:
      Op(stroke ? "G" : "g");
      break;
    case 3:
      Op(stroke ? "RG" : "rg");
      break;
    default:
      Op(stroke ? "K" : "k");
      break;
  }
}

void ContentWriter::LineWidth(float width) { Number(width).Op("w"); }

// Writes e.g. "[3 ] 0 d"; a count of 0 writes "[] 0 d", a solid line. The phase is always 0.
void ContentWriter::Dash(const float* lengths, int count) {
  text_ += '[';
  for (int i = 0; i < count; ++i) Number(lengths[i]);
  text_ += "] ";
  Number(0).Op("d");
}

}  // namespace engine::annot
