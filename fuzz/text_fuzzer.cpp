// Loads the text pages of pages 1 and 2 and reads them whole (every character and its box,
// the text, its rectangles) and runs one search forwards and backwards. The input's last
// byte picks the search flags and a pattern length of up to 7 UTF-16 units, taken from the
// bytes before it (a pattern of 0 units searches for the page's first characters).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PDFium.h"
#include "fuzz/fuzz_document.h"
#include "tests/host/text_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDocument document(data, size);
  if (!document.get() || size == 0) return 0;
  const uint8_t last = data[size - 1];
  const size_t units = std::min<size_t>(last & 7, (size - 1) / 2);
  std::vector<unsigned short> pattern;
  const uint8_t* unit = data + size - 1 - 2 * units;
  for (size_t i = 0; i < units; ++i, unit += 2) {
    pattern.push_back(static_cast<unsigned short>(unit[0] | unit[1] << 8));
  }
  const unsigned long flags = last >> 3 & 7;
  for (int index = 0; index < 2; ++index) {
    FPDF_PAGE page = PDFium_LoadPage(document.get(), index);
    if (!page) continue;
    testing_support::ProbeText(page, pattern, flags);
    PDFium_ClosePage(page);
  }
  return 0;
}
