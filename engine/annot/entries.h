// Reads the entries of an annotation dictionary that drawing and built appearances use: the
// rectangle, flags and normal appearance, numbers and number arrays, colours, the border
// (width, dash), the opacity and rectangle insets.
#ifndef ENGINE_ANNOT_ENTRIES_H_
#define ENGINE_ANNOT_ENTRIES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/annot/content_writer.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// Most numbers read from one array (vertices, quad points, one ink stroke).
constexpr size_t kMaxAnnotationNumbers = 200000;

// The numbers of `array` when it is an array of at most `max_count` finite numbers;
// false otherwise (also for a non-array).
bool ReadNumberArray(QPDFObjectHandle array, size_t max_count, std::vector<float>* numbers);

// A finite number, or false.
bool ReadNumber(QPDFObjectHandle object, float* value);

// The annotation dictionaries of a page's Annots in order, each indirect one once, at most
// 10000 of them.
std::vector<QPDFObjectHandle> PageAnnotations(QPDFObjectHandle page);

// Annotation flags (F entry) that decide whether an annotation is drawn.
constexpr int kAnnotationInvisible = 0x01;
constexpr int kAnnotationHidden = 0x02;
constexpr int kAnnotationNoView = 0x20;

// The annotation's Rect, normalized; false when it is not a valid rectangle.
bool ReadAnnotationRect(QPDFObjectHandle annot, geom::Rect* rect);

// The annotation flags (F), 0 when absent or not an integer.
int ReadAnnotationFlags(QPDFObjectHandle annot);

// The normal appearance stream for the annotation's current state (AP N, chosen by AS when
// N is a dictionary of states), or a null handle.
QPDFObjectHandle NormalAppearance(QPDFObjectHandle annot);
// The same for the state named `state` ("/Yes").
QPDFObjectHandle NormalAppearance(QPDFObjectHandle annot, const std::string& state);

// A colour array of 0, 1, 3 or 4 numbers (each clamped to 0..1); false for anything else.
bool ReadColor(QPDFObjectHandle array, AnnotationColor* color);

// The colour of `array`; `fallback` when it is absent or no valid colour. An empty array
// stays transparent.
AnnotationColor ReadColorOr(QPDFObjectHandle array, const AnnotationColor& fallback);

// Opaque black and yellow, the usual defaults for stroked marks and for highlights.
AnnotationColor BlackColor();
AnnotationColor YellowColor();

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

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_ENTRIES_H_
