// The glyphs of a page as the text analysis reads them: each glyph's text, box and place
// on its line, in content order.
#ifndef ENGINE_TEXT_PLACED_GLYPH_H_
#define ENGINE_TEXT_PLACED_GLYPH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geom/point.h"
#include "engine/geom/rect.h"
#include "engine/page/page.h"
#include "engine/page/page_object.h"

namespace engine::text {

struct PlacedGlyph {
  // The glyph's Unicode text, ligatures U+FB00 to U+FB06 spelled out and characters above
  // U+FFFF as surrogate pairs; empty when the font says the glyph stands for no text (the
  // glyph then has no entry in the character list).
  std::u32string text;
  uint32_t code = 0;
  // The glyph's bounding box scaled to the font size and placed by its transform.
  geom::Rect box;
  float font_size = 0;
  const page::TextObject* object = nullptr;
  // Page space: where the glyph starts and where its advance ends along the writing
  // direction, the unit writing direction, the em size across the line and the advance of
  // the font's space along the line.
  geom::Point start;
  geom::Point end;
  geom::Point direction;
  float em = 0;
  float space = 0;
};

// Every glyph drawn by the text objects of `page` (forms' objects included) in content
// order, leaving out hidden optional content and text objects wholly outside the page box;
// at most `max_chars` characters in all.
std::vector<PlacedGlyph> CollectGlyphs(const page::Page& page, size_t max_chars);

}  // namespace engine::text

#endif  // ENGINE_TEXT_PLACED_GLYPH_H_
