// Writes content stream text for appearances the engine builds itself: numbers, path
// construction, colours and painting operators, in page space.
#ifndef ENGINE_ANNOT_CONTENT_WRITER_H_
#define ENGINE_ANNOT_CONTENT_WRITER_H_

#include <string>
#include <string_view>

#include "engine/geom/point.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// An annotation colour entry: no components (transparent), grey, RGB or CMYK.
struct AnnotationColor {
  int components = 0;
  float values[4] = {0, 0, 0, 0};

  bool IsTransparent() const { return components == 0; }
};

class ContentWriter {
 public:
  // Appends a number, a space after it.
  ContentWriter& Number(float value);
  // Appends an operator (or any raw token) and a line break.
  ContentWriter& Op(std::string_view op);

  void MoveTo(geom::Point p);
  void LineTo(geom::Point p);
  void CurveTo(geom::Point c1, geom::Point c2, geom::Point end);
  void Close();
  void Rectangle(const geom::Rect& rect);
  // An ellipse inscribed in `rect`, as four Bezier curves.
  void Ellipse(const geom::Rect& rect);
  // A circle of `radius` around `center`.
  void Circle(geom::Point center, float radius);

  // Sets the stroking or non-stroking colour; transparent colours set nothing.
  void StrokeColor(const AnnotationColor& color);
  void FillColor(const AnnotationColor& color);
  void LineWidth(float width);
  // Sets the dash pattern; an empty pattern is a solid line.
  void Dash(const float* lengths, int count);

  const std::string& text() const { return text_; }

 private:
  void SetColor(const AnnotationColor& color, bool stroke);

  std::string text_;
};

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_CONTENT_WRITER_H_
