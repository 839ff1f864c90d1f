// Listing the shared corpus.
#include "tests/support/corpus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testing_support {

// An empty PDFIUM_CORPUS_DIR counts as unset and falls back to CORPUS_DIR, which the build
// defines.
std::string CorpusDir() {
  const char* dir = std::getenv("PDFIUM_CORPUS_DIR");
  return dir && *dir ? dir : CORPUS_DIR;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const char* set : {"pdfjs", "samples"}) {
    const std::filesystem::path dir = std::filesystem::path(CorpusDir()) / set;
    std::error_code error;
    // The error_code overload makes a missing set folder yield no entries instead of throwing, so
    // a corpus may have only one of the two sets.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified, so sorting gives every run the same file order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string CorpusMissingReason() {
  if (!CorpusFiles().empty()) return "";
  return "no corpus at " + CorpusDir() +
         " (place shared/corpus beside the checkout or set PDFIUM_CORPUS_DIR)";
}

bool CorpusRequired() {
  const char* required = std::getenv("PDFIUM_REQUIRE_CORPUS");
  // Only the exact value "1" counts; "true", "yes" or "01" leave the corpus optional.
  return required && std::strcmp(required, "1") == 0;
}

}  // namespace testing_support
