// Line reordering through ICU's bidirectional algorithm, on UTF-16 with a map back to the
// line's characters.
#include "engine/text/bidi_order.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <limits>
#include <memory>

namespace engine::text {

// Values above U+10FFFF are skipped because u_charDirection takes a UChar32; only the two strong
// right-to-left classes count, so weak or neutral characters alone never make this true.
bool HasRightToLeft(const std::u32string& line) {
  for (char32_t c : line) {
    // Right-to-left scripts begin at U+0590.
    if (c < 0x0590 || c > 0x10FFFF) continue;
    const UCharDirection direction = u_charDirection(static_cast<UChar32>(c));
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

bool IsStrong(char32_t c) {
  if (c > 0x10FFFF) return false;
  const UCharDirection direction = u_charDirection(static_cast<UChar32>(c));
  return direction == U_LEFT_TO_RIGHT || direction == U_RIGHT_TO_LEFT ||
         direction == U_RIGHT_TO_LEFT_ARABIC;
}

// owner[u] is the index in line of the character that UTF-16 unit u came from; a character above
// U+FFFF gives two units with the same owner.
std::vector<size_t> BidiOrder(const std::u32string& line, bool right_to_left) {
  std::u16string units;
  std::vector<size_t> owner;
  units.reserve(line.size());
  owner.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    // Surrogate values and values past U+10FFFF become U+FFFD, so ICU always gets well-formed
    // UTF-16 with one or two units per character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c > 0xFFFF) {
      // High then low surrogate: for U+1F600, 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
      units.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
      owner.push_back(i);
      owner.push_back(i);
    } else {
      units.push_back(static_cast<char16_t>(c));
      owner.push_back(i);
    }
  }
  // ICU lengths are int32_t; a longer line yields the empty, unordered result.
  if (units.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return {};
  const int32_t length = static_cast<int32_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  // The deleter closes the UBiDi on every return below.
  std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(length, 0, &status),
                                                      &ubidi_close);
  if (U_FAILURE(status) || !bidi) return {};
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(units.data()), length,
                right_to_left ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
  if (U_FAILURE(status)) return {};
  std::vector<int32_t> visual(units.size());
  // visual[v] is the logical unit index shown at visual position v.
  ubidi_getVisualMap(bidi.get(), visual.data(), &status);
  if (U_FAILURE(status)) return {};
  std::vector<size_t> order;
  order.reserve(line.size());
  std::vector<bool> taken(line.size(), false);
  for (int32_t logical : visual) {
    if (logical < 0 || logical >= length) continue;
    const size_t index = owner[logical];
    // Both units of a pair map to one character; only the first one met is kept, so each index
    // appears once.
    if (taken[index]) continue;
    taken[index] = true;
    order.push_back(index);
  }
  // Any character missing from the map makes the whole order empty rather than partial.
  if (order.size() != line.size()) return {};
  return order;
}

}  // namespace engine::text
