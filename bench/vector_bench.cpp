// vector_bench: page rendering through PDFium_RenderPageBitmap at 150 dpi.
//
//   vector_bench                      Google Benchmark runs: a vector-heavy and a text-heavy
//                                     corpus page, and a page of glyphs with a warm cache.
//   vector_bench --once FILE PAGE     Renders page PAGE (from 1) of FILE once at 150 dpi and
//                                     exits: the unit that bench/vector_bench_compare times
//                                     as a whole process beside `mutool draw -r 150`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PDFium.h"

namespace {

constexpr double kDpi = 150;

// Renders `page` at kDpi over white into a BGRA bitmap; returns false when it cannot.
bool RenderAtDpi(FPDF_PAGE page) {
  const int width = static_cast<int>(std::lround(PDFium_GetPageWidth(page) * kDpi / 72));
  const int height = static_cast<int>(std::lround(PDFium_GetPageHeight(page) * kDpi / 72));
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(width, height, 4, nullptr, 0);
  if (!bitmap) return false;
  PDFium_FillRectBitmap(bitmap, 0, 0, width, height, 0xFFFFFFFF);
  PDFium_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0);
  PDFium_DestroyBitmap(bitmap);
  return true;
}

// An open document and one of its pages, closed at the end of the benchmark.
class OpenPage {
 public:
  OpenPage(const std::string& path, int index) {
    PDFium_InitLibrary();
    unsigned long error = 0;
    document_ = PDFium_LoadDocument(path.c_str(), nullptr, &error);
    if (document_) page_ = PDFium_LoadPage(document_, index);
  }
  OpenPage(const std::string& data, bool) : data_(data) {
    PDFium_InitLibrary();
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    if (document_) page_ = PDFium_LoadPage(document_, 0);
  }
  ~OpenPage() {
    if (page_) PDFium_ClosePage(page_);
    if (document_) PDFium_CloseDocument(document_);
  }
  FPDF_PAGE page() const { return page_; }

 private:
  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
};

void RenderRepeatedly(benchmark::State& state, FPDF_PAGE page) {
  if (!page) {
    state.SkipWithError("page not available");
    return;
  }
  for (auto _ : state) {
    if (!RenderAtDpi(page)) state.SkipWithError("bitmap refused");
  }
}

void BM_VectorCorpusPage(benchmark::State& state) {
  OpenPage open(std::string(CORPUS_DIR) + "/pdfjs/bug1721218_reduced.pdf", 0);
  RenderRepeatedly(state, open.page());
}
BENCHMARK(BM_VectorCorpusPage)->Unit(benchmark::kMillisecond);

void BM_TextCorpusPage(benchmark::State& state) {
  OpenPage open(std::string(CORPUS_DIR) + "/samples/pdflatex-4-pages.pdf", 0);
  RenderRepeatedly(state, open.page());
}
BENCHMARK(BM_TextCorpusPage)->Unit(benchmark::kMillisecond);

// A page of 3,000 glyphs of a standard font at 10 points: after the first render every
// glyph comes from the cache.
std::string GlyphPage() {
  std::string content = "BT /F 10 Tf 12 TL 20 770 Td ";
  for (int line = 0; line < 60; ++line) {
    content += "(The quick brown fox jumps over the lazy dog 0123456789) '\n";
  }
  content += "ET";
  std::string pdf = "%PDF-1.4\n";
  std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
      "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string xref = "xref\n0 5\n0000000000 65535 f \n";
  for (int i = 0; i < 4; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", pdf.size());
    xref += entry;
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t start = pdf.size();
  return pdf + xref + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) +
         "\n%%EOF\n";
}

void BM_GlyphsWarmCache(benchmark::State& state) {
  OpenPage open(GlyphPage(), true);
  if (open.page()) RenderAtDpi(open.page());
  RenderRepeatedly(state, open.page());
  state.SetItemsProcessed(state.iterations() * 60 * 55);
}
BENCHMARK(BM_GlyphsWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--once") == 0) {
    OpenPage open(argv[2], std::atoi(argv[3]) - 1);
    return open.page() && RenderAtDpi(open.page()) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
