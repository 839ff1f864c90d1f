// Guards a test that reads the shared corpus: without the corpus it is skipped with the
// reason, or fails when the corpus is required (PDFIUM_REQUIRE_CORPUS=1).
#ifndef TESTS_SUPPORT_REQUIRE_CORPUS_H_
#define TESTS_SUPPORT_REQUIRE_CORPUS_H_

#include <gtest/gtest.h>

#include <string>

#include "tests/support/corpus.h"

// Use at the start of a test body; returns from it when the corpus is missing.
#define REQUIRE_CORPUS()                                                         \
  do {                                                                           \
    const std::string corpus_missing = ::testing_support::CorpusMissingReason(); \
    if (!corpus_missing.empty()) {                                               \
      if (::testing_support::CorpusRequired()) FAIL() << corpus_missing;         \
      GTEST_SKIP() << corpus_missing;                                            \
    }                                                                            \
  } while (false)

#endif  // TESTS_SUPPORT_REQUIRE_CORPUS_H_
