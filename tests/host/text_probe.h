// Reading a page's text the way a host does: the text page, every character with its font
// size and box, the whole text, its rectangles, character lookup by position, and one search
// run forwards to its end and back.
#ifndef TESTS_HOST_TEXT_PROBE_H_
#define TESTS_HOST_TEXT_PROBE_H_

#include <cstdint>
#include <vector>

#include "PDFium.h"

namespace testing_support {

// Searches for `pattern` (UTF-16 units, no terminator) with FindTextStart's `flags`; an empty
// pattern searches for the page's first two characters. Returns a hash of everything read;
// 0 when no text page loads.
uint64_t ProbeText(FPDF_PAGE page, std::vector<unsigned short> pattern = {},
                   unsigned long flags = 0);

}  // namespace testing_support

#endif  // TESTS_HOST_TEXT_PROBE_H_
