// Fonts and line placement of built widget appearances.
#include "engine/annot/field_text.h"

#include <algorithm>

#include "engine/annot/default_appearance.h"

namespace engine::annot {

FieldFont ResolveFieldFont(doc::Document& document, const FieldTextStyle& style,
                           std::u16string_view text, QPDFObjectHandle fonts) {
  DefaultAppearance da;
  // The DA is parsed into `da`, which keeps its defaults for whatever the string does not set.
  ParseDefaultAppearance(style.default_appearance, &da);
  FieldFont field_font{
      FieldFonts(document, DefaultAppearanceFont(document, style.resources, da.font_name), text,
                 fonts),
      da.font_size, da.color};
  // A DA without a colour leaves zero components. Setting one component makes it the gray colour
  // that FieldFont documents as black.
  if (field_font.color.IsTransparent()) field_font.color.components = 1;
  return field_font;
}

void BeginFieldText(ContentWriter& writer, const geom::Rect& clip, const AnnotationColor& color) {
  writer.Op("/Tx BMC");
  // The clip set with W n lasts only until the matching Q in EndFieldText, so the two calls must
  // always be paired.
  writer.Op("q");
  writer.Rectangle(clip);
  writer.Op("W n");
  writer.Op("BT");
  writer.FillColor(color);
}

void EndFieldText(ContentWriter& writer) {
  writer.Op("ET");
  writer.Op("Q");
  writer.Op("EMC");
}

void WriteTextAt(ContentWriter& writer, const FieldFonts& fonts, const FieldFonts::Runs& runs,
                 float size, float x, float y) {
  // Tm sets an absolute text matrix with unit scale, so each line's position does not depend on
  // where the previous Tj ended.
  writer.Number(1).Number(0).Number(0).Number(1).Number(x).Number(y).Op("Tm");
  fonts.Show(writer, runs, size);
}

float CenteredBaseline(float size, const geom::Rect& area) {
  // For size 10 in a box from 0 to 20: 10 − 0.35 × 10 = 6.5.
  return (area.bottom + area.top) / 2 - kBaselineBelowMiddle * size;
}

float AlignedX(int quadding, float width, const geom::Rect& area) {
  if (quadding == 1) return area.left + (area.Width() - width) / 2;
  if (quadding == 2) return area.right - width;
  return area.left;
}

float HeightFillingSize(const geom::Rect& area) {
  // A height of 23 gives size 20. An inverted box gives 0 rather than a negative size.
  return std::max(area.Height(), 0.0f) / kFieldLineSpacing;
}

}  // namespace engine::annot
