// Micro-benchmarks of bitmap fills: opaque and blended, in every pixel format, over an A4
// page at 150 dpi (the page buffer renderer's background fill is the opaque format-4 case).
#include <benchmark/benchmark.h>

#include "PDFium.h"

namespace {

constexpr int kWidth = 1240;
constexpr int kHeight = 1754;

void BM_Fill(benchmark::State& state) {
  PDFium_InitLibrary();
  const int format = static_cast<int>(state.range(0));
  const unsigned long color = state.range(1) ? 0x80336699UL : 0xFF336699UL;
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(kWidth, kHeight, format, nullptr, 0);
  // Start from an opaque page so the blended format-4 fill takes its full path.
  PDFium_FillRectBitmap(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFFUL);
  for (auto _ : state) {
    PDFium_FillRectBitmap(bitmap, 0, 0, kWidth, kHeight, color);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{PDFium_GetBitmapStride(bitmap)} * kHeight);
  PDFium_DestroyBitmap(bitmap);
}
BENCHMARK(BM_Fill)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"format", "blend"});

}  // namespace

BENCHMARK_MAIN();
