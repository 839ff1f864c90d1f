// Content parsing speed: every page of every corpus file loaded (parsed into page objects)
// and closed. Reports pages and page objects per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fpdf/handles.h"
#include "engine/page/page.h"
#include "fpdf_engine.h"
#include "tests/support/corpus.h"

namespace {

using testing_support::CorpusFiles;

FPDF_DOCUMENT Open(const std::string& path) {
  FPDF_DOCUMENT doc = FPDF_LoadDocument(path.c_str(), nullptr);
  if (!doc && FPDF_GetLastError() == FPDF_ERR_PASSWORD) {
    doc = FPDF_LoadDocument(path.c_str(), "openpassword");
  }
  return doc;
}

size_t CountObjects(const engine::page::PageObjectList& objects) {
  size_t n = objects.size();
  for (const auto& object : objects) {
    if (object->type() == engine::page::PageObject::Type::kForm) {
      n += CountObjects(static_cast<const engine::page::FormObject&>(*object).objects);
    }
  }
  return n;
}

// Parses every page of `doc`; adds to the page and object counts.
void ParseAll(FPDF_DOCUMENT doc, size_t* pages, size_t* objects) {
  const int count = FPDF_GetPageCount(doc);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(doc, i);
    if (!page) continue;
    ++*pages;
    *objects += CountObjects(engine::fpdf::ToPage(page)->objects());
    FPDF_ClosePage(page);
  }
}

void Report(benchmark::State& state, size_t pages, size_t objects) {
  state.counters["pages"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["objects"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}

// Documents stay open, so their fonts and colour spaces are cached after the first round:
// this measures the content parser itself.
void BM_ParseCorpusPages(benchmark::State& state) {
  FPDF_InitLibrary();
  std::vector<FPDF_DOCUMENT> docs;
  for (const std::string& path : CorpusFiles()) {
    if (FPDF_DOCUMENT doc = Open(path)) docs.push_back(doc);
  }
  size_t pages = 0;
  size_t objects = 0;
  for (FPDF_DOCUMENT doc : docs) ParseAll(doc, &pages, &objects);
  pages = objects = 0;
  for (auto _ : state) {
    for (FPDF_DOCUMENT doc : docs) ParseAll(doc, &pages, &objects);
  }
  Report(state, pages, objects);
  for (FPDF_DOCUMENT doc : docs) FPDF_CloseDocument(doc);
}
BENCHMARK(BM_ParseCorpusPages)->Unit(benchmark::kMillisecond)->MinTime(3);

// Documents opened afresh each round: opening, fonts and parsing together.
void BM_ParseCorpusPagesCold(benchmark::State& state) {
  FPDF_InitLibrary();
  const std::vector<std::string> files = CorpusFiles();
  size_t pages = 0;
  size_t objects = 0;
  for (auto _ : state) {
    for (const std::string& path : files) {
      FPDF_DOCUMENT doc = Open(path);
      if (!doc) continue;
      ParseAll(doc, &pages, &objects);
      FPDF_CloseDocument(doc);
    }
  }
  Report(state, pages, objects);
}
BENCHMARK(BM_ParseCorpusPagesCold)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
