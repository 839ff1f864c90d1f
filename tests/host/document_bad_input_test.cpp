// Damaged and hostile input through all three load sources: every variant gives a handle or
// null with a load error code, and nothing is printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/captured_output.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::CapturedOutput;
using testing_support::PdfBuilder;

// This serves each read straight from the std::string passed as param and always reports success.
int ReadString(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const std::string& data = *static_cast<const std::string*>(param);
  memcpy(buffer, data.data() + position, size);
  return 1;
}

std::vector<std::string> Variants() {
  // The base document has two pages (the second rotated), an Info dictionary and one content
  // stream.
  const std::string base =
      PdfBuilder::WithPages({"/MediaBox [0 0 200 300] /Contents 10 0 R", "/Rotate 90"},
                            "/MediaBox [0 0 400 500]")
          .Info(9, "/Title (Damaged) /Author <FEFF0041>")
          .Stream(10, "", "0 0 m 10 10 l S")
          .Build();
  std::vector<std::string> variants;
  // Every truncation point over the structure, in steps.
  for (size_t length = 0; length < base.size(); length += 7)
    variants.push_back(base.substr(0, length));
  // Random byte damage, reproducible.
  std::mt19937 random(1234);
  for (int i = 0; i < 200; ++i) {
    std::string damaged = base;
    // Each variant gets 1 to 8 random bytes at random positions, and a position may be hit twice.
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    }
    variants.push_back(damaged);
  }
  // Hand-made hostile structures.
  variants.push_back(PdfBuilder().Object(1, "<< /Type /Catalog /Pages 1 0 R >>").Build());
  variants.push_back(PdfBuilder()
                         .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                         .Object(2, "<< /Kids [2 0 R 2 0 R] /Count 99999999999 >>")
                         .Build());
  variants.push_back(PdfBuilder::WithPages({""}).Trailer("/Encrypt 5").Build());
  variants.push_back(PdfBuilder::WithPages({""}).Trailer("/Prev 1 /XRefStm 3").Build());
  variants.push_back("%PDF-1.7\nxref\n0 99999999999\ntrailer << /Root 1 0 R >>\nstartxref\n9\n");
  variants.push_back("%PDF-1.7\n" + std::string(100000, '[') + "\n%%EOF");
  variants.push_back(
      "%PDF-1.7\n1 0 obj << /Length -5 >> stream\nendstream endobj\nstartxref\n"
      "999999999999999999999\n%%EOF");
  return variants;
}

TEST(DocumentBadInputTest, EveryVariantLoadsOrFailsWithACode) {
  PDFium_InitLibrary();
  const std::vector<std::string> variants = Variants();
  std::vector<std::string> problems;
  CapturedOutput capture;
  for (size_t i = 0; i < variants.size(); ++i) {
    const std::string& data = variants[i];
    const std::string path = testing_support::WriteTempFile(data);
    FPDF_FILEACCESS access{data.size(), ReadString, const_cast<std::string*>(&data)};
    // The memory load is given the password "pw" while the others get none; every variant still
    // must open or fail with a code.
    unsigned long errors[3] = {0, 0, 0};
    FPDF_DOCUMENT documents[3] = {
        PDFium_LoadDocument(path.c_str(), nullptr, &errors[0]),
        PDFium_LoadMemDocument(data.data(), static_cast<int>(data.size()), "pw", &errors[1]),
        PDFium_LoadCustomDocument(&access, nullptr, &errors[2])};
    int counts[3] = {-1, -1, -1};
    for (int source = 0; source < 3; ++source) {
      FPDF_DOCUMENT document = documents[source];
      if (!document) {
        // Any failure code outside 3 to 5 is recorded as a problem.
        if (errors[source] < 3 || errors[source] > 5) {
          problems.push_back("variant " + std::to_string(i) + " source " + std::to_string(source) +
                             " code " + std::to_string(errors[source]));
        }
        continue;
      }
      const int pages = PDFium_GetPageCount(document);
      counts[source] = pages;
      // This covers one index below and one past the end, capped at 50 so a huge claimed count
      // stays cheap. For example, 2 pages probes -1, 0, 1 and 2, while 99999 pages probes -1
      // through 49.
      for (int page = -1; page <= pages && page < 50; ++page) {
        double width = 0, height = 0;
        PDFium_GetPageSizeByIndex(document, page, &width, &height);
      }
      unsigned char buffer[256];
      PDFium_GetMetaText(document, "Title", buffer, sizeof buffer);
      PDFium_GetMetaText(document, "Author", buffer, sizeof buffer);
      PDFium_GetDocPermissions(document);
      PDFium_CloseDocument(document);
    }
    // The three sources see the same bytes.
    if (counts[0] != counts[1] || counts[1] != counts[2]) {
      problems.push_back("variant " + std::to_string(i) + " sources disagree");
    }
    unlink(path.c_str());
  }
  // Problems are reported only after the capture ends, so gtest output stays out of the checked
  // text.
  EXPECT_EQ(capture.Finish(), "");
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
