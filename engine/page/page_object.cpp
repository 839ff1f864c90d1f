// Glyph placement of text objects.
#include "engine/page/page_object.h"

namespace engine::page {

geom::Matrix TextObject::CharMatrix(size_t i) const {
  const TextState& text = state->text;
  // Only Type 3 fonts use their own FontMatrix in place of the fixed 1/1000 scale. A missing font
  // falls back to MetricsMatrix as well.
  if (!text.font || !text.font->IsType3()) return MetricsMatrix(i);
  const Char& ch = chars[i];
  const float size = text.font_size;
  return text.font->FontMatrix()
      .Then(geom::Matrix(size * text.horizontal_scale, 0, 0, size, ch.origin.x, ch.origin.y))
      .Then(text_matrix)
      .Then(state->ctm);
}

geom::Matrix TextObject::MetricsMatrix(size_t i) const {
  const TextState& text = state->text;
  const Char& ch = chars[i];
  const float size = text.font_size;
  // For a font size of 12 and horizontal scale 1, 1000 glyph units become 12 text-space units,
  // offset to the glyph origin, then carried through Tm and the CTM.
  return geom::Matrix(size * text.horizontal_scale / 1000, 0, 0, size / 1000, ch.origin.x,
                      ch.origin.y)
      .Then(text_matrix)
      .Then(state->ctm);
}

}  // namespace engine::page
