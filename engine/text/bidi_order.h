// The visual reordering of one line of bidirectional text (ICU's ubidi).
#ifndef ENGINE_TEXT_BIDI_ORDER_H_
#define ENGINE_TEXT_BIDI_ORDER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace engine::text {

// Whether `line` holds a character of a right-to-left script.
bool HasRightToLeft(const std::u32string& line);

// Whether `c` has a strong direction (left-to-right or right-to-left).
bool IsStrong(char32_t c);

// The order in which the characters of `line` are read: indices into `line`, each once.
// `right_to_left` sets the base direction. Empty when ICU cannot order the line.
std::vector<size_t> BidiOrder(const std::u32string& line, bool right_to_left);

}  // namespace engine::text

#endif  // ENGINE_TEXT_BIDI_ORDER_H_
