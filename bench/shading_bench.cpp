// Shading micro-benchmarks: generating a 1000 x 1000 device area from axial, radial,
// function-based (PostScript function) and Coons patch mesh shadings, and building the
// mesh tile.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/render/shading/shading_source.h"

namespace {

using engine::render::PaintSource;

constexpr int kSide = 1000;
// Every shading below is generated over this 1000 × 1000 device-pixel square at the origin.
const engine::geom::IntRect kArea = {0, 0, kSide, kSide};
// The stitching function splits [0,1] at 0.5: red to green on the first half, then green to blue.
// Encode maps each half back onto [0,1] for its subfunction.
const char kRamp[] =
    "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [ "
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] >>";

// An empty PDF with no pages, which gives the shading streams a document to live in.
std::unique_ptr<engine::doc::Document> EmptyDocument() {
  auto qpdf = std::make_unique<QPDF>();
  qpdf->emptyPDF();
  return std::make_unique<engine::doc::Document>(std::move(qpdf), std::vector<QPDFObjectHandle>{},
                                                 false);
}

void GenerateArea(benchmark::State& state, const PaintSource& source) {
  // The row buffer is sized for 4 bytes per pixel and reused for every row.
  std::vector<uint8_t> row(4 * kSide);
  for (auto _ : state) {
    // Fills the area one row at a time, so each iteration yields 1000 × 1000 pixels, the count
    // reported below.
    for (int y = 0; y < kSide; ++y) source.Generate(0, y, kSide, row.data());
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_Axial(benchmark::State& state) {
  auto document = EmptyDocument();
  // The axis runs from (0,0) to (700,400) under the identity matrix. Extend on both ends makes
  // pixels past the ends take the end colours, so the whole area is filled.
  auto source = engine::render::MakeShadingSource(
      *document,
      QPDFObjectHandle::parse(std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords "
                                          "[0 0 700 400] /Extend [true true] /Function ") +
                              kRamp + " >>"),
      QPDFObjectHandle::newNull(), engine::geom::Matrix(), false, kArea);
  GenerateArea(state, *source);
}
BENCHMARK(BM_Axial);

void BM_Radial(benchmark::State& state) {
  auto document = EmptyDocument();
  // Blends from a circle at (300,300) with radius 20 to one at (500,500) with radius 450.
  auto source = engine::render::MakeShadingSource(
      *document,
      QPDFObjectHandle::parse(std::string("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords "
                                          "[300 300 20 500 500 450] /Extend [true true] "
                                          "/Function ") +
                              kRamp + " >>"),
      QPDFObjectHandle::newNull(), engine::geom::Matrix(), false, kArea);
  GenerateArea(state, *source);
}
BENCHMARK(BM_Radial);

void BM_FunctionBased(benchmark::State& state) {
  auto document = EmptyDocument();
  QPDFObjectHandle function =
      QPDFObjectHandle::newStream(&document->qpdf(), "{ 2 copy mul 3 1 roll add 2 div exch }");
  function.replaceDict(
      QPDFObjectHandle::parse("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>"));
  QPDFObjectHandle shading = QPDFObjectHandle::parse(
      "<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [1000 0 0 1000 0 0] >>");
  // The function is added with replaceKey because a stream object cannot be written inside parsed
  // text.
  shading.replaceKey("/Function", function);
  auto source = engine::render::MakeShadingSource(*document, shading, QPDFObjectHandle::newNull(),
                                                  engine::geom::Matrix(), false, kArea);
  GenerateArea(state, *source);
}
BENCHMARK(BM_FunctionBased);

// A 10 x 10 grid of Coons patches with curved inner edges over the whole area.
QPDFObjectHandle CoonsGrid(engine::doc::Document& document) {
  std::string data;
  // Writes high byte first, the order the 16 bits per coordinate are read in.
  auto put16 = [&data](int v) {
    data.push_back(static_cast<char>(v >> 8));
    data.push_back(static_cast<char>(v));
  };
  // Walks the 12 boundary points of each patch's 4 × 4 control grid in patch order.
  const int order[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                            {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  for (int row = 0; row < 10; ++row) {
    for (int col = 0; col < 10; ++col) {
      // Flag 0 starts a new patch carrying all 12 points and 4 colours.
      data.push_back(0);
      for (const auto& ij : order) {
        const bool inner = ij[0] % 3 != 0 && ij[1] % 3 != 0;
        // Each patch spans x from col × 100 to col × 100 + 99. The points with j equal to 1 or 2
        // move 10 units right, which curves the left and right edges; for example, (3,1) lies at
        // col × 100 + 109.
        put16(col * 100 + ij[0] * 33 + (inner ? 0 : (ij[1] % 3 ? 10 : 0)));
        put16(row * 100 + ij[1] * 33);
      }
      for (int k = 0; k < 4; ++k) {
        // The corner colours are red 0, 80, 160 or 240, green row × 25 and blue col × 25, as
        // bytes. Decode maps them to 0 to 1.
        data.push_back(static_cast<char>(k * 80));
        data.push_back(static_cast<char>(row * 25));
        data.push_back(static_cast<char>(col * 25));
      }
    }
  }
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document.qpdf(), data);
  stream.replaceDict(QPDFObjectHandle::parse(
      "<< /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 65535 0 65535 0 1 0 1 0 1] >>"));
  return stream;
}

void BM_CoonsMeshBuild(benchmark::State& state) {
  auto document = EmptyDocument();
  QPDFObjectHandle stream = CoonsGrid(*document);
  for (auto _ : state) {
    // The source is discarded each round, so the loop times building it from the stream.
    benchmark::DoNotOptimize(engine::render::MakeShadingSource(
        *document, stream, QPDFObjectHandle::newNull(), engine::geom::Matrix(), false, kArea));
  }
}
BENCHMARK(BM_CoonsMeshBuild);

void BM_CoonsMeshGenerate(benchmark::State& state) {
  auto document = EmptyDocument();
  auto source = engine::render::MakeShadingSource(*document, CoonsGrid(*document),
                                                  QPDFObjectHandle::newNull(),
                                                  engine::geom::Matrix(), false, kArea);
  GenerateArea(state, *source);
}
BENCHMARK(BM_CoonsMeshGenerate);

}  // namespace

BENCHMARK_MAIN();
