// One entry of a text page's character list: a glyph's text (one entry per Unicode
// character it stands for) or a space or line break the analysis generated.
#ifndef ENGINE_TEXT_TEXT_CHAR_H_
#define ENGINE_TEXT_TEXT_CHAR_H_

#include <cstdint>

#include "engine/geom/rect.h"

namespace engine::page {
class TextObject;
}

namespace engine::text {

struct TextChar {
  // The Unicode value; only its low 16 bits are handed out as text.
  char32_t value = 0;
  // The character code the glyph was drawn with; 0 for generated entries.
  uint32_t code = 0;
  // Page space; a single point for generated entries.
  geom::Rect box;
  // The Tf size operand, unscaled; 1 for generated entries.
  float font_size = 1;
  // The text object (one text-showing operator) that drew the glyph; null when generated.
  const page::TextObject* object = nullptr;
  bool generated = false;
  // A hyphen that ends a line: it carries text even when its value is a control character.
  bool hyphen = false;

  // Whether the entry adds a character to the page text.
  bool HasText() const;
};

}  // namespace engine::text

#endif  // ENGINE_TEXT_TEXT_CHAR_H_
