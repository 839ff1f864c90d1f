// Which character entries carry text.
#include "engine/text/text_char.h"

namespace engine::text {

// Generated entries and line-end hyphens always carry text; the listed values never do; any other
// entry does unless both its value and code are zero.
bool TextChar::HasText() const {
  if (generated || hyphen) return true;
  switch (value) {
    case 0x02:
    case 0x03:
    case 0x93:
    case 0x94:
    case 0x96:
    case 0x97:
    case 0x98:
    case 0xFFFE:
      return false;
    default:
      return value != 0 || code != 0;
  }
}

}  // namespace engine::text
