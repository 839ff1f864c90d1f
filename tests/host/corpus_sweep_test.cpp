// Every file of the shared corpus through the host interface, opened each way a host can
// (path, memory block, reader): the outline walked, the page and document actions run with
// a recording form-fill record, and pages 1 to 3 loaded, rendered at 72 dpi through
// RenderPageToByteArray with a GetFPDFForm form and FFLDraw, their text read and searched
// and their links hit-tested (document_probe.h). The three ways give the same document,
// value for value. Under scripts/sanitize address this is the sweep that must end without a
// report or a leak.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/document_probe.h"
#include "tests/support/command.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace {

using testing_support::DocumentProbe;
using testing_support::DocumentSource;
using testing_support::kOpenModes;
using testing_support::OpenMode;

// The corpus's one file with a user password.
constexpr char kCorpusPassword[] = "openpassword";
constexpr int kPagesPerFile = 3;

// The document's probe, or for a failed open a probe whose page count is minus the load
// error code.
DocumentProbe Sweep(DocumentSource* source, OpenMode mode) {
  unsigned long error = 0;
  FPDF_DOCUMENT document = testing_support::OpenDocument(*source, mode, &error);
  if (!document && error == 4 && source->password.empty()) {
    source->password = kCorpusPassword;
    document = testing_support::OpenDocument(*source, mode, &error);
  }
  DocumentProbe probe;
  if (!document) {
    probe.page_count = -static_cast<int>(error);
    return probe;
  }
  probe = testing_support::ProbeDocument(document, kPagesPerFile, {1.0, 2000});
  PDFium_CloseDocument(document);
  return probe;
}

TEST(CorpusSweepTest, EveryFileOpensTheSameEveryWay) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  int files = 0;
  int opened = 0;
  int pages = 0;
  for (const std::string& path : testing_support::CorpusFiles()) {
    SCOPED_TRACE(path);
    DocumentSource source{path, testing_support::ReadFile(path), ""};
    std::vector<DocumentProbe> probes;
    for (OpenMode mode : kOpenModes) probes.push_back(Sweep(&source, mode));
    EXPECT_TRUE(probes[1] == probes[0]) << "memory differs from path";
    EXPECT_TRUE(probes[2] == probes[0]) << "reader differs from path";
    ++files;
    if (probes[0].page_count >= 0) ++opened;
    pages += static_cast<int>(probes[0].pages.size());
  }
  std::cout << "corpus sweep: " << files << " files, " << opened << " opened, " << pages
            << " pages probed each of 3 ways\n";
  EXPECT_GT(opened, files * 9 / 10);
}

}  // namespace
