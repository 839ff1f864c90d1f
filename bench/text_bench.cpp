// text_bench: text page loading through the host interface.
//
//   text_bench pages [--runs N] FILE...
//       Opens every file and loads each of its pages once, then loads and closes the text
//       page of every page N times (default 5) and prints text pages per second and
//       milliseconds per page of the median run.
//   text_bench extract FILE
//       Writes the text of every page of FILE to standard output as UTF-8, one page after
//       another with a form feed between: the whole job a text extractor does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"

namespace {

using Clock = std::chrono::steady_clock;

FPDF_DOCUMENT Open(const char* path) {
  unsigned long error = 0;
  return PDFium_LoadDocument(path, nullptr, &error);
}

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int Pages(int runs, const std::vector<const char*>& files) {
  std::vector<FPDF_DOCUMENT> documents;
  std::vector<FPDF_PAGE> pages;
  for (const char* file : files) {
    FPDF_DOCUMENT document = Open(file);
    if (!document) continue;
    documents.push_back(document);
    const int count = PDFium_GetPageCount(document);
    for (int i = 0; i < count; ++i) {
      if (FPDF_PAGE page = PDFium_LoadPage(document, i)) pages.push_back(page);
    }
  }
  if (pages.empty()) {
    std::fprintf(stderr, "no pages\n");
    return 1;
  }
  std::vector<double> seconds;
  long chars = 0;
  for (int run = 0; run < runs; ++run) {
    chars = 0;
    const Clock::time_point start = Clock::now();
    for (FPDF_PAGE page : pages) {
      FPDF_TEXTPAGE text = PDFium_LoadTextPage(page);
      chars += PDFium_CountTextChars(text);
      PDFium_CloseTextPage(text);
    }
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("text pages: %zu pages of %zu documents, %ld characters\n", pages.size(),
              documents.size(), chars);
  std::printf("median of %d runs: %.3f s, %.1f pages/s, %.3f ms/page\n", runs, median,
              pages.size() / median, 1000 * median / pages.size());
  for (FPDF_PAGE page : pages) PDFium_ClosePage(page);
  for (FPDF_DOCUMENT document : documents) PDFium_CloseDocument(document);
  return 0;
}

int Extract(const char* file) {
  FPDF_DOCUMENT document = Open(file);
  if (!document) {
    std::fprintf(stderr, "%s cannot be opened\n", file);
    return 1;
  }
  const int count = PDFium_GetPageCount(document);
  std::vector<unsigned short> units;
  std::string out;
  for (int i = 0; i < count; ++i) {
    FPDF_PAGE page = PDFium_LoadPage(document, i);
    FPDF_TEXTPAGE text = page ? PDFium_LoadTextPage(page) : nullptr;
    const int chars = text ? PDFium_CountTextChars(text) : 0;
    if (chars > 0) {
      units.assign(chars + 1, 0);
      const int written = PDFium_GetText(text, 0, chars, units.data());
      for (int k = 0; k + 1 < written; ++k) AppendUtf8(units[k], &out);
    }
    out += '\f';
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
    PDFium_CloseTextPage(text);
    PDFium_ClosePage(page);
  }
  PDFium_CloseDocument(document);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  PDFium_InitLibrary();
  if (argc == 3 && std::strcmp(argv[1], "extract") == 0) return Extract(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "pages") == 0) {
    int runs = 5;
    std::vector<const char*> files;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
        runs = std::max(1, std::atoi(argv[++i]));
      } else {
        files.push_back(argv[i]);
      }
    }
    return Pages(runs, files);
  }
  std::fprintf(stderr, "usage: %s pages [--runs N] FILE... | %s extract FILE\n", argv[0], argv[0]);
  return 2;
}
