// Opening documents every way and probing them through the host interface.
#include "tests/host/document_probe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testing_support {
namespace {

int ReadBytes(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const std::string& bytes = *static_cast<const std::string*>(param);
  if (position > bytes.size() || size > bytes.size() - position) return 0;
  memcpy(buffer, bytes.data() + position, size);
  return 1;
}

uint64_t Hash(const unsigned char* data, size_t size, uint64_t hash) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

int Pixels(double points, const RenderSize& size) {
  const double pixels = std::ceil(points * size.scale);
  return static_cast<int>(
      std::clamp(std::isfinite(pixels) ? pixels : 1.0, 1.0, static_cast<double>(size.max_side)));
}

}  // namespace

FPDF_DOCUMENT OpenDocument(const DocumentSource& source, OpenMode mode, unsigned long* error) {
  const char* password = source.password.empty() ? nullptr : source.password.c_str();
  switch (mode) {
    case OpenMode::kPath:
      return PDFium_LoadDocument(source.path.c_str(), password, error);
    case OpenMode::kMemory:
      return PDFium_LoadMemDocument(source.bytes.data(), static_cast<int>(source.bytes.size()),
                                    password, error);
    case OpenMode::kReader: {
      // The engine copies the record at load; only the bytes must stay.
      FPDF_FILEACCESS access{source.bytes.size(), ReadBytes,
                             const_cast<std::string*>(&source.bytes)};
      return PDFium_LoadCustomDocument(&access, password, error);
    }
  }
  return nullptr;
}

bool PageProbe::operator==(const PageProbe& other) const {
  return width == other.width && height == other.height && pixel_width == other.pixel_width &&
         pixel_height == other.pixel_height && pixels == other.pixels;
}

PageProbe ProbePage(FPDF_PAGE page, const RenderSize& size) {
  PageProbe probe;
  probe.width = PDFium_GetPageWidth(page);
  probe.height = PDFium_GetPageHeight(page);
  RenderPageRequest request{};
  request.page = page;
  request.output_width = Pixels(probe.width, size);
  request.output_height = Pixels(probe.height, size);
  request.antialias = 1;
  request.background = static_cast<int>(0xFFFFFFFF);
  RenderPageResult* result = RenderPageToByteArray(&request);
  if (result) {
    probe.pixel_width = result->width;
    probe.pixel_height = result->height;
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < result->height; ++y) {
      hash = Hash(static_cast<const unsigned char*>(result->buffer) +
                      static_cast<size_t>(y) * result->stride,
                  static_cast<size_t>(result->width) * 4, hash);
    }
    probe.pixels = hash;
    FPDFFreeMemory(result);
  }
  return probe;
}

bool DocumentProbe::operator==(const DocumentProbe& other) const {
  return page_count == other.page_count && pages == other.pages;
}

DocumentProbe ProbeDocument(FPDF_DOCUMENT document, int max_pages, const RenderSize& size) {
  DocumentProbe probe;
  probe.page_count = PDFium_GetPageCount(document);
  for (int i = 0; i < std::min(probe.page_count, max_pages); ++i) {
    FPDF_PAGE page = PDFium_LoadPage(document, i);
    probe.pages.push_back(page ? ProbePage(page, size) : PageProbe());
    if (page) PDFium_ClosePage(page);
  }
  return probe;
}

}  // namespace testing_support
