// Sixteen host threads drive the library at once for a bounded time (PDFIUM_STRESS_SECONDS,
// default 2): twelve open documents of their own (by path, memory block and reader in
// turn), walk their outlines, run their actions, load their pages, render them with a form
// environment and read their text and links; three load and probe the pages of one document
// they share; one asks PDFium_IsInitCompleted and calls PDFium_FFLDraw with a null form,
// which take no lock, in a loop. Every result must equal the one a single thread got
// before. scripts/sanitize thread runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "PDFium.h"
#include "tests/host/document_probe.h"
#include "tests/support/command.h"
#include "tests/support/corpus.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::DocumentProbe;
using testing_support::DocumentSource;
using testing_support::OpenMode;
using testing_support::PdfBuilder;
using testing_support::RenderSize;

constexpr int kOwnThreads = 12;
constexpr int kSharedThreads = 3;
constexpr int kPagesPerDocument = 3;
// Corpus files up to this size join the built documents.
constexpr uintmax_t kMaxCorpusBytes = 256 << 10;
constexpr int kMaxCorpusFiles = 12;
const RenderSize kSize{0.5, 120};

std::string TextAndShapes() {
  const std::string page1 =
      "BT /F1 24 Tf 10 150 Td (Threads) Tj /F2 12 Tf 0 -30 Td (share one lock) Tj ET "
      "1 0 0 rg 20 20 80 40 re f 0 0 1 RG 4 w 10 10 m 190 100 l S";
  const std::string page2 =
      "q 0.5 g 0 0 100 100 re W n 0 0 1 rg 50 50 m 150 50 l 100 150 l f Q "
      "BT /F2 30 Tf 3 Tr 20 20 Td (Clip) Tj ET";
  return PdfBuilder::WithPages({"/MediaBox [0 0 200 200] /Contents 10 0 R /Resources 12 0 R",
                                "/MediaBox [0 0 150 250] /Rotate 90 /Contents 11 0 R "
                                "/Resources 12 0 R",
                                "/MediaBox [0 0 100 100]"})
      .Stream(10, "", page1)
      .Stream(11, "", page2)
      .Object(12, "<< /Font << /F1 13 0 R /F2 14 0 R >> >>")
      .Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
      .Object(14, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>")
      .Build();
}

std::string ImageAndShading() {
  std::string pixels;
  for (int i = 0; i < 16 * 16; ++i) {
    pixels += static_cast<char>(i);
    pixels += static_cast<char>(255 - i);
    pixels += static_cast<char>(i * 7);
  }
  return PdfBuilder::WithPages({"/MediaBox [0 0 300 200] /Contents 10 0 R /Resources 11 0 R"})
      .Stream(10, "", "q 200 0 0 150 10 10 cm /Im1 Do Q q /GS1 gs 0 0 300 100 re W n /Sh1 sh Q")
      .Object(11,
              "<< /XObject << /Im1 12 0 R >> /Shading << /Sh1 13 0 R >> "
              "/ExtGState << /GS1 << /ca 0.5 /BM /Multiply >> >> >>")
      .Stream(12, "/Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8",
              pixels)
      .Object(13,
              "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 300 0] /Function << "
              "/FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 1] /N 1 >> >>")
      .Build();
}

// Built documents (one of them encrypted) and, when the corpus is there, its smaller files.
std::vector<DocumentSource> Sources() {
  std::vector<DocumentSource> sources;
  for (const std::string& pdf : {TextAndShapes(), ImageAndShading()}) {
    sources.push_back({testing_support::WriteTempFile(pdf), pdf, ""});
  }
  const std::string encrypted =
      testing_support::QpdfEncrypt(TextAndShapes(), {"user", "owner", "256"});
  if (!encrypted.empty()) {
    sources.push_back({testing_support::WriteTempFile(encrypted), encrypted, "user"});
  }
  int taken = 0;
  for (const std::string& path : testing_support::CorpusFiles()) {
    std::error_code error;
    if (taken == kMaxCorpusFiles || std::filesystem::file_size(path, error) > kMaxCorpusBytes ||
        error) {
      continue;
    }
    sources.push_back({path, testing_support::ReadFile(path), ""});
    ++taken;
  }
  return sources;
}

DocumentProbe Probe(const DocumentSource& source, OpenMode mode) {
  unsigned long error = 0;
  FPDF_DOCUMENT document = testing_support::OpenDocument(source, mode, &error);
  DocumentProbe probe;
  if (!document) {
    probe.page_count = -static_cast<int>(error);
    return probe;
  }
  probe = testing_support::ProbeDocument(document, kPagesPerDocument, kSize);
  PDFium_CloseDocument(document);
  return probe;
}

int StressSeconds() {
  const char* seconds = std::getenv("PDFIUM_STRESS_SECONDS");
  return seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 2;
}

TEST(ThreadStressTest, SixteenThreadsAgreeWithOne) {
  PDFium_InitLibrary();
  const std::vector<DocumentSource> sources = Sources();
  std::vector<DocumentProbe> expected;
  for (const DocumentSource& source : sources) {
    expected.push_back(Probe(source, OpenMode::kMemory));
  }
  ASSERT_GT(expected[0].page_count, 0);

  // The shared document: the first built one, opened once for three threads.
  FPDF_DOCUMENT shared = testing_support::OpenDocument(sources[0], OpenMode::kMemory, nullptr);
  ASSERT_NE(shared, nullptr);
  FPDF_FORMHANDLE shared_form = GetFPDFForm(shared);
  const std::vector<testing_support::PageProbe>& shared_expected = expected[0].pages;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(StressSeconds());
  std::atomic<int> documents{0};
  std::atomic<int> pages{0};
  std::atomic<int> mismatches{0};
  std::atomic<int> lock_free_calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kOwnThreads; ++t) {
    threads.emplace_back([&, t] {
      int round = 0;
      do {
        const size_t index = (t + round) % sources.size();
        const OpenMode mode = testing_support::kOpenModes[(t + round) % 3];
        if (!(Probe(sources[index], mode) == expected[index])) ++mismatches;
        ++documents;
        ++round;
      } while (std::chrono::steady_clock::now() < deadline);
    });
  }
  for (int t = 0; t < kSharedThreads; ++t) {
    threads.emplace_back([&, t] {
      int round = 0;
      do {
        const int index = (t + round) % static_cast<int>(shared_expected.size());
        FPDF_PAGE page = PDFium_LoadPage(shared, index);
        if (!page || !(testing_support::ProbePage(shared, page, shared_form, kSize) ==
                       shared_expected[index])) {
          ++mismatches;
        }
        if (page) PDFium_ClosePage(page);
        ++pages;
        ++round;
      } while (std::chrono::steady_clock::now() < deadline);
    });
  }
  threads.emplace_back([&] {
    // A null form draws nothing: the bitmap keeps its fill.
    std::vector<unsigned char> pixels(16 * 16 * 4, 0x5A);
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(16, 16, 4, pixels.data(), 16 * 4);
    FPDF_PAGE page = PDFium_LoadPage(shared, 0);
    do {
      if (PDFium_IsInitCompleted() != 1) ++mismatches;
      PDFium_FFLDraw(nullptr, bitmap, page, 0, 0, 16, 16, 0, 0);
      ++lock_free_calls;
    } while (std::chrono::steady_clock::now() < deadline);
    if (std::count(pixels.begin(), pixels.end(), 0x5A) != static_cast<long>(pixels.size())) {
      ++mismatches;
    }
    PDFium_ClosePage(page);
    PDFium_DestroyBitmap(bitmap);
  });
  for (std::thread& thread : threads) thread.join();
  PDFium_CloseDocument(shared);

  std::cout << "thread stress: " << threads.size() << " threads for " << StressSeconds() << " s, "
            << sources.size() << " sources, " << documents << " documents and " << pages
            << " shared pages probed, " << lock_free_calls << " lock-free calls, " << mismatches
            << " mismatches\n";
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
