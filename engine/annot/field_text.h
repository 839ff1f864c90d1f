// The text of built widget appearances: the font, size and colour a field's DA names, and
// the placing of lines in the widget's box.
#ifndef ENGINE_ANNOT_FIELD_TEXT_H_
#define ENGINE_ANNOT_FIELD_TEXT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string_view>

#include "engine/annot/annotation_font.h"
#include "engine/annot/content_writer.h"
#include "engine/annot/field_fonts.h"
#include "engine/annot/widget_appearance.h"
#include "engine/doc/document.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// Space kept between a field's text and its border.
constexpr float kFieldTextPadding = 2;
// Distance between the baselines of a field's lines, in font sizes.
constexpr float kFieldLineSpacing = 1.15f;
// A line centred in a box has its baseline this far below the box's middle, in font sizes,
// as mature viewers place it whatever the font.
constexpr float kBaselineBelowMiddle = 0.35f;

struct FieldFont {
  FieldFonts fonts;
  // 0 when the DA asks for automatic sizing.
  float size = 0;
  // Black when the DA sets no colour.
  AnnotationColor color;
};

// The font, size and colour of `style`'s DA (Helvetica, automatic size and black for what it
// lacks), with the fallbacks that `text` (all that will be written) needs; the fonts go into
// `fonts` (a font resources dictionary).
FieldFont ResolveFieldFont(doc::Document& document, const FieldTextStyle& style,
                           std::u16string_view text, QPDFObjectHandle fonts);

// Opens a text block clipped to `clip` in `color`, marked as field content (Tx BMC), and
// closes it.
void BeginFieldText(ContentWriter& writer, const geom::Rect& clip, const AnnotationColor& color);
void EndFieldText(ContentWriter& writer);

// Shows `runs` at `size` with its first baseline point at (x, y).
void WriteTextAt(ContentWriter& writer, const FieldFonts& fonts, const FieldFonts::Runs& runs,
                 float size, float x, float y);

// The baseline that centres one line at `size` vertically in `area`.
float CenteredBaseline(float size, const geom::Rect& area);

// Where a line `width` wide starts in `area` for `quadding` (0 left, 1 centred, 2 right).
float AlignedX(int quadding, float width, const geom::Rect& area);

// The size at which one line fills the height of `area`.
float HeightFillingSize(const geom::Rect& area);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_FIELD_TEXT_H_
