// Walks the outline (a bounded number of items) with every item's title, action and
// destination, and hit-tests a grid of points on pages 1 and 2 for links, reading their
// actions and destinations; named destinations are resolved on the way.
#include <cstddef>
#include <cstdint>

#include "PDFium.h"
#include "fuzz/fuzz_document.h"
#include "tests/host/nav_probe.h"

namespace {

constexpr size_t kMaxOutlineItems = 2000;
constexpr int kLinkGrid = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDocument document(data, size);
  if (!document.get()) return 0;
  testing_support::ProbeOutline(document.get(), kMaxOutlineItems);
  for (int index = 0; index < 2; ++index) {
    FPDF_PAGE page = PDFium_LoadPage(document.get(), index);
    if (!page) continue;
    testing_support::ProbeLinks(document.get(), page, kLinkGrid);
    PDFium_ClosePage(page);
  }
  return 0;
}
