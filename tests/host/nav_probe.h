// Reading a document's navigation the way a host does: the outline walked whole with every
// item's title, action and destination, and a page's links found by hit-testing a grid of
// points, with their actions and destinations.
#ifndef TESTS_HOST_NAV_PROBE_H_
#define TESTS_HOST_NAV_PROBE_H_

#include <cstddef>
#include <cstdint>

#include "PDFium.h"

namespace testing_support {

// Walks the outline depth first, each item once (a loop ends the walk there), at most
// `max_items` items. Returns a hash of everything read.
uint64_t ProbeOutline(FPDF_DOCUMENT document, size_t max_items);

// Hit-tests the centres of a `grid` by `grid` raster laid over the page (through
// DeviceToPage, so rotation and the page's origin are followed). Returns a hash of every
// link found and what it leads to.
uint64_t ProbeLinks(FPDF_DOCUMENT document, FPDF_PAGE page, int grid);

}  // namespace testing_support

#endif  // TESTS_HOST_NAV_PROBE_H_
