// Running a document's actions the way a host does: a form environment with a form-fill
// record of the probe's own whose callbacks write down what they receive, each page
// registered and its open and close actions run, then the document's open and will-close
// actions.
#ifndef TESTS_HOST_ACTION_PROBE_H_
#define TESTS_HOST_ACTION_PROBE_H_

#include <cstdint>

#include "PDFium.h"

namespace testing_support {

// Runs the actions of the first `max_pages` pages and of the document. Returns a hash of
// every callback and what it received; 0 when the environment is refused.
uint64_t ProbeActions(FPDF_DOCUMENT document, int max_pages);

}  // namespace testing_support

#endif  // TESTS_HOST_ACTION_PROBE_H_
