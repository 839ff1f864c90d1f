// Turns a page's placed glyphs into its character list: lines from the glyphs' geometry,
// generated spaces and line breaks, hyphens at line ends, and bidirectional reordering.
#ifndef ENGINE_TEXT_TEXT_LAYOUT_H_
#define ENGINE_TEXT_TEXT_LAYOUT_H_

#include <vector>

#include "engine/text/placed_glyph.h"
#include "engine/text/text_char.h"

namespace engine::text {

// The character list of `glyphs` in reading order. `right_to_left`: lines are reordered
// from a right-to-left base direction, else from a left-to-right one.
std::vector<TextChar> LayOutText(const std::vector<PlacedGlyph>& glyphs, bool right_to_left);

}  // namespace engine::text

#endif  // ENGINE_TEXT_TEXT_LAYOUT_H_
