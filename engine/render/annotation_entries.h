// Reads the entries of an annotation dictionary that built appearances use: numbers and
// number arrays, colours, the border (width, dash), the opacity and rectangle insets.
#ifndef ENGINE_RENDER_ANNOTATION_ENTRIES_H_
#define ENGINE_RENDER_ANNOTATION_ENTRIES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/geom/rect.h"
#include "engine/render/annotation_content_writer.h"

namespace engine::render {

// Most numbers read from one array (vertices, quad points, one ink stroke).
constexpr size_t kMaxAnnotationNumbers = 200000;

// The numbers of `array` when it is an array of at most `max_count` finite numbers;
// false otherwise (also for a non-array).
bool ReadNumberArray(QPDFObjectHandle array, size_t max_count, std::vector<float>* numbers);

// A finite number, or false.
bool ReadNumber(QPDFObjectHandle object, float* value);

// A rectangle array of four finite numbers, normalized.
bool ReadRectangle(QPDFObjectHandle array, geom::Rect* rect);

// A colour array of 0, 1, 3 or 4 numbers (each clamped to 0..1); false for anything else.
bool ReadColor(QPDFObjectHandle array, AnnotationColor* color);

struct AnnotationBorder {
  float width = 1;
  // Dash lengths, empty for a solid line.
  std::vector<float> dash;
};

// The border from BS (W, S, D) or, without BS, from the Border array; width 1 and solid
// by default. A dash pattern applies only to the dashed style and is dropped when it has
// no positive length.
AnnotationBorder ReadBorder(QPDFObjectHandle annot);

// The constant opacity entry `key` (CA or ca), clamped to 0..1; 1 when absent or invalid.
float ReadOpacity(QPDFObjectHandle annot, const std::string& key);

// `rect` inset by the RD entry (left, bottom, right, top differences) when it is valid and
// leaves a non-empty rectangle; `rect` itself otherwise.
geom::Rect ApplyRectDifferences(QPDFObjectHandle annot, const geom::Rect& rect);

// The name of `object` without its slash, or empty.
std::string NameOf(QPDFObjectHandle object);

}  // namespace engine::render

#endif  // ENGINE_RENDER_ANNOTATION_ENTRIES_H_
