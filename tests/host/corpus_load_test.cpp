// Every file of the shared corpus through the document entry points: each opens or fails with
// a load error code, nothing is printed, and the page count matches what the qpdf command
// reports wherever it can open the file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/captured_output.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::CapturedOutput;
using testing_support::ReadFile;
using testing_support::RunCommand;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"pdfjs", "samples"}) {
    const std::string dir = std::string(CORPUS_DIR) + "/" + folder;
    DIR* listing = opendir(dir.c_str());
    if (!listing) continue;
    while (dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") files.push_back(dir + "/" + name);
    }
    closedir(listing);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Page counts from `qpdf --show-npages`, for the files it opens; run in parallel.
std::map<std::string, int> QpdfPageCounts(const std::vector<std::string>& files) {
  std::vector<std::string> args = {
      "sh", "-c",
      "printf '%s\\0' \"$@\" | xargs -0 -P 8 -n 1 sh -c "
      "'n=$(qpdf --show-npages \"$1\" 2>/dev/null); echo \"$?\t$n\t$1\"' _",
      "sh"};
  args.insert(args.end(), files.begin(), files.end());
  std::string out;
  RunCommand(args, &out);
  std::map<std::string, int> counts;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find('\t');
    const size_t second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const int status = std::atoi(line.substr(0, first).c_str());
    const std::string count = line.substr(first + 1, second - first - 1);
    // 3 is success with warnings; qpdf then prints 0 for a damaged tree without /Count even
    // when the tree holds pages, so that is no reference.
    if ((status == 0 || (status == 3 && count != "0")) && !count.empty()) {
      counts[line.substr(second + 1)] = std::atoi(count.c_str());
    }
  }
  return counts;
}

struct Outcome {
  std::string file;
  bool opened = false;
  unsigned long error = 0;
  int pages = 0;
  int memory_pages = -1;
};

TEST(CorpusLoadTest, EveryFileOpensOrFailsWithACodeQuietly) {
  PDFium_InitLibrary();
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GT(files.size(), 300u) << "corpus missing at " << CORPUS_DIR;
  const std::map<std::string, int> reference = QpdfPageCounts(files);

  std::vector<Outcome> outcomes;
  CapturedOutput capture;
  for (const std::string& file : files) {
    Outcome outcome;
    outcome.file = file;
    FPDF_DOCUMENT document = PDFium_LoadDocument(file.c_str(), nullptr, &outcome.error);
    if (document) {
      outcome.opened = true;
      outcome.pages = PDFium_GetPageCount(document);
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
    outcomes.push_back(outcome);
  }
  const std::string printed = capture.Finish();
  EXPECT_EQ(printed, "") << "the engine printed while loading";

  int opened = 0;
  int compared = 0;
  for (const Outcome& outcome : outcomes) {
    if (!outcome.opened) {
      EXPECT_TRUE(outcome.error == 3 || outcome.error == 4 || outcome.error == 5)
          << outcome.file << " error " << outcome.error;
      EXPECT_EQ(outcome.memory_pages, -1) << outcome.file;
      continue;
    }
    ++opened;
    EXPECT_EQ(outcome.memory_pages, outcome.pages) << outcome.file;
    auto expected = reference.find(outcome.file);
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
