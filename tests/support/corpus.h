// The shared corpus of real PDF files that lies beside the checkout.
#ifndef TESTS_SUPPORT_CORPUS_H_
#define TESTS_SUPPORT_CORPUS_H_

#include <string>
#include <vector>

namespace testing_support {

// The corpus folder: PDFIUM_CORPUS_DIR from the environment when set, else the one the build
// found beside the checkout.
std::string CorpusDir();

// Every PDF file of the corpus's pdfjs/ and samples/ folders, sorted; empty without a corpus.
std::vector<std::string> CorpusFiles();

// Why the corpus cannot be used, or empty when its files are there.
std::string CorpusMissingReason();

// True when PDFIUM_REQUIRE_CORPUS=1 (as CI sets it): a missing corpus is then a failure,
// not a reason to skip.
bool CorpusRequired();

}  // namespace testing_support

#endif  // TESTS_SUPPORT_CORPUS_H_
