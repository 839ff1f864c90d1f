// Every file of the shared corpus through the document entry points: each opens or fails with
// a load error code, nothing is printed, and the page count matches what the qpdf command
// reports wherever it can open the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "PDFium.h"
#include "tests/support/captured_output.h"
#include "tests/support/command.h"
#include "tests/support/corpus.h"
#include "tests/support/pdf_builder.h"
#include "tests/support/require_corpus.h"

namespace {

using testing_support::CapturedOutput;
using testing_support::CorpusFiles;
using testing_support::ReadFile;
using testing_support::RunCommand;

// Page counts from `qpdf --show-npages`, for the files it opens; one process per file, run
// from a few threads at once.
std::map<std::string, int> QpdfPageCounts(const std::vector<std::string>& files) {
  // Each slot stays -1 unless a worker stores a usable count, and -1 later means the file has no
  // reference. Every index is taken by one worker only, so the workers write disjoint slots
  // without a lock.
  std::vector<int> counts(files.size(), -1);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // This gives at least two workers even when hardware_concurrency reports 0 because the count is
  // unknown.
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      // Each next++ hands out a fresh index, and a worker stops once the index it takes passes the
      // last file.
      for (size_t i = next++; i < files.size(); i = next++) {
        std::string out;
        const int status = RunCommand({"qpdf", "--show-npages", files[i]}, &out);
        // 3 is success with warnings; qpdf then prints 0 for a damaged tree without /Count
        // even when the tree holds pages, so that is no reference.
        const int count = out.empty() ? -1 : std::atoi(out.c_str());
        // Any other status, such as a failed open, leaves -1. For example, status 3 with output
        // "12" stores 12, but status 3 with output "0" stores nothing.
        if (status == 0 || (status == 3 && count != 0)) counts[i] = count;
      }
    });
  }
  // The workers capture counts and next by reference, so every worker must be joined before counts
  // is read or goes out of scope.
  for (std::thread& worker : workers) worker.join();
  std::map<std::string, int> reference;
  for (size_t i = 0; i < files.size(); ++i) {
    // A status-0 run with empty output also gave -1, so it is dropped here along with the
    // failures.
    if (counts[i] >= 0) reference[files[i]] = counts[i];
  }
  return reference;
}

// This serves each read straight from the std::string passed as param and always reports success.
int ReadString(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const std::string& data = *static_cast<const std::string*>(param);
  memcpy(buffer, data.data() + position, size);
  return 1;
}

// The fields memory_pages and reader_pages stay -1 when that source fails to open, and pages stays
// 0 unless the path load opened.
struct Outcome {
  std::string file;
  bool opened = false;
  unsigned long error = 0;
  int pages = 0;
  int memory_pages = -1;
  int reader_pages = -1;
};

TEST(CorpusLoadTest, EveryFileOpensOrFailsWithACodeQuietly) {
  REQUIRE_CORPUS();
  PDFium_InitLibrary();
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GT(files.size(), 300u) << "corpus incomplete at " << testing_support::CorpusDir();
  // qpdf runs before the capture starts, so only what the engine prints inside the loop is
  // checked.
  const std::map<std::string, int> reference = QpdfPageCounts(files);

  // Results are collected here and checked only after the capture ends, so gtest failure messages
  // never land in the captured text.
  std::vector<Outcome> outcomes;
  CapturedOutput capture;
  for (const std::string& file : files) {
    Outcome outcome;
    outcome.file = file;
    FPDF_DOCUMENT document = PDFium_LoadDocument(file.c_str(), nullptr, &outcome.error);
    if (document) {
      outcome.opened = true;
      outcome.pages = PDFium_GetPageCount(document);
      // Page sizes and metadata are read only to exercise parsing. Their values are not checked,
      // only that nothing is printed.
      for (int i = 0; i < outcome.pages; ++i) {
        double width = 0, height = 0;
        PDFium_GetPageSizeByIndex(document, i, &width, &height);
      }
      std::vector<unsigned char> buffer(4096);
      for (const char* key : {"Title", "Author", "Producer", "CreationDate"}) {
        PDFium_GetMetaText(document, key, buffer.data(), buffer.size());
      }
      PDFium_GetDocPermissions(document);
      PDFium_CloseDocument(document);
    }
    const std::string bytes = ReadFile(file);
    document =
        PDFium_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    if (document) {
      outcome.memory_pages = PDFium_GetPageCount(document);
      PDFium_CloseDocument(document);
    }
    // The reader reads from bytes, which must outlive the document. The document is closed within
    // this iteration, so it does.
    FPDF_FILEACCESS access{bytes.size(), ReadString, const_cast<std::string*>(&bytes)};
    document = PDFium_LoadCustomDocument(&access, nullptr, nullptr);
    if (document) {
      outcome.reader_pages = PDFium_GetPageCount(document);
      PDFium_CloseDocument(document);
    }
    outcomes.push_back(outcome);
  }
  const std::string printed = capture.Finish();
  EXPECT_EQ(printed, "") << "the engine printed while loading";

  int opened = 0;
  int compared = 0;
  for (const Outcome& outcome : outcomes) {
    if (!outcome.opened) {
      // A file that fails by path must carry code 3, 4 or 5 and must also fail from memory and
      // through the reader.
      EXPECT_TRUE(outcome.error == 3 || outcome.error == 4 || outcome.error == 5)
          << outcome.file << " error " << outcome.error;
      EXPECT_EQ(outcome.memory_pages, -1) << outcome.file;
      EXPECT_EQ(outcome.reader_pages, -1) << outcome.file;
      continue;
    }
    ++opened;
    EXPECT_EQ(outcome.memory_pages, outcome.pages) << outcome.file;
    EXPECT_EQ(outcome.reader_pages, outcome.pages) << outcome.file;
    auto expected = reference.find(outcome.file);
    // Files qpdf could not count are only checked for agreement among the three sources.
    if (expected == reference.end()) continue;
    ++compared;
    EXPECT_EQ(outcome.pages, expected->second) << outcome.file;
  }
  EXPECT_GT(opened, 280);
  EXPECT_GT(compared, 280);
  RecordProperty("opened", opened);
  RecordProperty("compared", compared);
}

}  // namespace
