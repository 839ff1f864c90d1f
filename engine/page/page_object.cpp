// Glyph placement of text objects.
#include "engine/page/page_object.h"

namespace engine::page {

geom::Matrix TextObject::CharMatrix(size_t i) const {
  const TextState& text = state->text;
  const Char& ch = chars[i];
  const float size = text.font_size;
  const float scale = text.horizontal_scale;
  geom::Matrix glyph_to_text;
  if (text.font && text.font->IsType3()) {
    glyph_to_text = text.font->FontMatrix().Then(
        geom::Matrix(size * scale, 0, 0, size, ch.origin.x, ch.origin.y));
  } else {
    glyph_to_text = geom::Matrix(size * scale / 1000, 0, 0, size / 1000, ch.origin.x, ch.origin.y);
  }
  return glyph_to_text.Then(text_matrix).Then(state->ctm);
}

}  // namespace engine::page
