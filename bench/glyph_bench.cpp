// Glyph outline micro-benchmarks: outlines from a font's warm per-glyph cache, outline
// extraction through FreeType (cold), and code splitting with widths for a CJK CMap; glyph
// masks from a warm and a cold glyph cache, hinted or not, grey or sub-pixel.
#include <benchmark/benchmark.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/font/font_cache.h"
#include "engine/font/font_face.h"
#include "engine/font/simple_font.h"
#include "engine/render/glyph_cache.h"

namespace {

using engine::font::FontCache;

// Each benchmark builds its own FontCache, so no font is shared between benchmarks. The font
// dictionary names a standard font and embeds no font program.
std::shared_ptr<const engine::font::Font> Helvetica(FontCache& cache) {
  return cache.Load(
      QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

void BM_GlyphOutlineWarm(benchmark::State& state) {
  FontCache cache;
  auto font = Helvetica(cache);
  // Asks for every outline once, outside the timed loop, so each timed call only reads the warm
  // per-glyph cache.
  for (uint32_t code = 32; code < 127; ++code) font->GlyphOutline(code);
  for (auto _ : state) {
    for (uint32_t code = 32; code < 127; ++code) benchmark::DoNotOptimize(font->GlyphOutline(code));
  }
  // 95 is the count of codes 32 through 126.
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_GlyphOutlineWarm);

void BM_GlyphOutlineCold(benchmark::State& state) {
  FontCache cache;
  auto font = Helvetica(cache);
  // The cast throws std::bad_cast if the loaded font is not a SimpleFont.
  const auto& simple = dynamic_cast<const engine::font::SimpleFont&>(*font);
  std::vector<unsigned> glyphs;
  // Maps codes to glyph indices once, before timing, so the loop times only the face's outline
  // extraction. It starts at 33, leaving out the space.
  for (uint32_t code = 33; code < 127; ++code) glyphs.push_back(simple.GlyphIndex(code));
  engine::geom::Path path;
  for (auto _ : state) {
    for (unsigned gid : glyphs) {
      // Clears the path so each outline starts empty instead of adding onto the previous glyph.
      path.Clear();
      simple.face()->Outline(gid, &path);
      benchmark::DoNotOptimize(path.points().data());
    }
  }
  // glyphs.size() is 94, for codes 33 through 126.
  state.SetItemsProcessed(state.iterations() * glyphs.size());
}
BENCHMARK(BM_GlyphOutlineCold);

void BM_CidCodesAndWidths(benchmark::State& state) {
  FontCache cache;
  auto font = cache.Load(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-H "
      "/DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /MS-Mincho /CIDSystemInfo "
      "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /W [1 [500] 633 [1000 "
      "1000 1000]] >>] >>"));
  std::string text;
  // Each repetition is 6 bytes and 4 codes under the CMap: two-byte, one-byte, two-byte, one-byte.
  // So 64 repetitions give 384 bytes and the 256 codes counted below.
  for (int i = 0; i < 64; ++i)
    text +=
        "\x82\xA0"
        "A\x88\x9F ";
  for (auto _ : state) {
    size_t offset = 0;
    float total = 0;
    // NextCode moves offset past one code on each call, so the loop ends once every byte has been
    // consumed.
    while (offset < text.size()) {
      int length = 0;
      total += font->Width(font->NextCode(text, &offset, &length));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 64 * 4);
}
BENCHMARK(BM_CidCodesAndWidths);

// Glyph masks at 12.5 pixels per em. Argument 0: upright (hinted) grey; 1: skewed by a
// hair (unhinted) grey; 2: upright sub-pixel.
engine::geom::Matrix MaskMatrix(int kind) {
  // With a 1000-unit glyph space, 1000 × 0.0125 gives the 12.5 pixels per em.
  const float s = 0.0125f;
  // The negative d flips y for downward device rows. Kind 1 puts a shear of 0.01 × s = 0.000125 in
  // the second slot, so the matrix is no longer upright.
  return engine::geom::Matrix(s, 0, kind == 1 ? 0.01f * s : 0, -s, 0, 0);
}

engine::render::GlyphCoverage MaskCoverage(int kind) {
  return kind == 2 ? engine::render::GlyphCoverage::kLcd : engine::render::GlyphCoverage::kGrey;
}

void BM_GlyphMaskCold(benchmark::State& state) {
  FontCache cache;
  auto font = Helvetica(cache);
  const engine::geom::Matrix m = MaskMatrix(static_cast<int>(state.range(0)));
  for (uint32_t code = 33; code < 127; ++code) font->GlyphOutline(code);
  for (auto _ : state) {
    // A fresh mask cache on every round makes all 94 masks rasterise again. The outlines were
    // warmed above, so only mask generation is timed.
    engine::render::GlyphCache masks;
    for (uint32_t code = 33; code < 127; ++code) {
      benchmark::DoNotOptimize(masks.Get(font, code, m, 1, MaskCoverage(state.range(0))));
    }
  }
  state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_GlyphMaskCold)->Arg(0)->Arg(1)->Arg(2);

void BM_GlyphMaskWarm(benchmark::State& state) {
  FontCache cache;
  auto font = Helvetica(cache);
  const engine::geom::Matrix m = MaskMatrix(static_cast<int>(state.range(0)));
  engine::render::GlyphCache masks;
  // Fills the mask cache before timing. Grey coverage is used here and in the loop, matching the
  // single Arg(0) registration.
  for (uint32_t code = 33; code < 127; ++code) masks.Get(font, code, m, 1, MaskCoverage(0));
  for (auto _ : state) {
    for (uint32_t code = 33; code < 127; ++code) {
      benchmark::DoNotOptimize(masks.Get(font, code, m, 1, MaskCoverage(0)));
    }
  }
  state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_GlyphMaskWarm)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
