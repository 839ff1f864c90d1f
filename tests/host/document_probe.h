// Opening a document each way a host can (path, memory block, reader callback) and reading
// what the entry points give for it as plain values that compare equal when two runs agree:
// the corpus sweep and the thread stress test both use it.
#ifndef TESTS_HOST_DOCUMENT_PROBE_H_
#define TESTS_HOST_DOCUMENT_PROBE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "PDFium.h"

namespace testing_support {

enum class OpenMode { kPath, kMemory, kReader };
constexpr OpenMode kOpenModes[] = {OpenMode::kPath, OpenMode::kMemory, OpenMode::kReader};

// A document's file and bytes, and the password to open it with (empty for none).
struct DocumentSource {
  std::string path;
  std::string bytes;
  std::string password;
};

// Opens `source` the given way, writing the load error code to `error`. The source must
// outlive the document (the reader reads its bytes).
FPDF_DOCUMENT OpenDocument(const DocumentSource& source, OpenMode mode, unsigned long* error);

// What one page gives: its size; a hash of its pixels rendered through
// RenderPageToByteArray (`scale` pixels per point, no side longer than `max_side`) with the
// document's form drawn in, and of those pixels once FFLDraw has drawn the form over them
// again; a hash of its text (text_probe.h) and of its links (nav_probe.h).
struct PageProbe {
  double width = 0;
  double height = 0;
  int pixel_width = 0;
  int pixel_height = 0;
  uint64_t pixels = 0;
  uint64_t form_pixels = 0;
  uint64_t text = 0;
  uint64_t links = 0;
  bool operator==(const PageProbe& other) const;
};

struct RenderSize {
  double scale = 1;
  int max_side = 2000;
};

// `form` is an environment of the page's document (GetFPDFForm), or null for none.
PageProbe ProbePage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_FORMHANDLE form,
                    const RenderSize& size);

// What a document gives: its page count, a hash of its outline (nav_probe.h), of its page
// and document actions (action_probe.h) and the probes of its first `max_pages` pages (a
// page that does not load probes as all zeros), drawn with a form environment of the
// library's own record (GetFPDFForm).
struct DocumentProbe {
  int page_count = 0;
  uint64_t outline = 0;
  uint64_t actions = 0;
  std::vector<PageProbe> pages;
  bool operator==(const DocumentProbe& other) const;
};

DocumentProbe ProbeDocument(FPDF_DOCUMENT document, int max_pages, const RenderSize& size);

}  // namespace testing_support

#endif  // TESTS_HOST_DOCUMENT_PROBE_H_
