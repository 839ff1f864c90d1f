// Opening documents every way and probing them through the host interface.
#include "tests/host/document_probe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/host/action_probe.h"
#include "tests/host/nav_probe.h"
#include "tests/host/probe_hash.h"
#include "tests/host/text_probe.h"

namespace testing_support {
namespace {

// Serves a block only when it lies wholly inside the string, and returns 0 otherwise so the engine
// sees a failed read. The bound is checked by subtraction so a huge size cannot wrap: on a
// 100-byte string, position 10 with size ~0ul fails because size exceeds 90.
int ReadBytes(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const std::string& bytes = *static_cast<const std::string*>(param);
  if (position > bytes.size() || size > bytes.size() - position) return 0;
  memcpy(buffer, bytes.data() + position, size);
  return 1;
}

// Outline items and link grid cells read per document and page.
constexpr size_t kMaxOutlineItems = 100000;
constexpr int kLinkGrid = 16;

// Hashes only width*4 bytes from each row start, so bytes between that and stride never affect the
// result; equal pixels in buffers of different strides hash alike.
uint64_t HashPixels(const unsigned char* buffer, int width, int height, int stride) {
  ProbeHash hash;
  for (int y = 0; y < height; ++y) {
    hash.Bytes(buffer + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4);
  }
  return hash.get();
}

// Rounds points times scale up to whole pixels, then clamps into [1, max_side], turning a
// non-finite product into 1. With the defaults, 595.3 points gives 596, 5000 points gives 2000,
// and a zero-width page gives 1.
int Pixels(double points, const RenderSize& size) {
  const double pixels = std::ceil(points * size.scale);
  return static_cast<int>(
      std::clamp(std::isfinite(pixels) ? pixels : 1.0, 1.0, static_cast<double>(size.max_side)));
}

}  // namespace

FPDF_DOCUMENT OpenDocument(const DocumentSource& source, OpenMode mode, unsigned long* error) {
  // An empty password string is passed as null in all three modes.
  const char* password = source.password.empty() ? nullptr : source.password.c_str();
  switch (mode) {
    case OpenMode::kPath:
      return PDFium_LoadDocument(source.path.c_str(), password, error);
    case OpenMode::kMemory:
      return PDFium_LoadMemDocument(source.bytes.data(), static_cast<int>(source.bytes.size()),
                                    password, error);
    // The record's param is the source's own byte string; ReadBytes only reads it, and the
    // const_cast just fits the void* field.
    case OpenMode::kReader: {
      // The engine copies the record at load; only the bytes must stay.
      FPDF_FILEACCESS access{source.bytes.size(), ReadBytes,
                             const_cast<std::string*>(&source.bytes)};
      return PDFium_LoadCustomDocument(&access, password, error);
    }
  }
  // Reached only for a mode outside the three enumerators; error is then left unwritten.
  return nullptr;
}

bool PageProbe::operator==(const PageProbe& other) const {
  return width == other.width && height == other.height && pixel_width == other.pixel_width &&
         pixel_height == other.pixel_height && pixels == other.pixels &&
         form_pixels == other.form_pixels && text == other.text && links == other.links;
}

PageProbe ProbePage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_FORMHANDLE form,
                    const RenderSize& size) {
  PageProbe probe;
  probe.width = PDFium_GetPageWidth(page);
  probe.height = PDFium_GetPageHeight(page);
  // The page is attached to the form before the render, which is given the same form.
  if (form) PDFium_FORMOnAfterLoadPage(page, form);
  RenderPageRequest request{};
  request.page = page;
  request.output_width = Pixels(probe.width, size);
  request.output_height = Pixels(probe.height, size);
  request.antialias = 1;
  request.background = static_cast<int>(0xFFFFFFFF);
  request.form = form;
  RenderPageResult* result = RenderPageToByteArray(&request);
  // If rendering fails, both pixel hashes and the pixel sizes stay zero while text and links are
  // still probed.
  if (result) {
    unsigned char* buffer = static_cast<unsigned char*>(result->buffer);
    probe.pixel_width = result->width;
    probe.pixel_height = result->height;
    probe.pixels = HashPixels(buffer, result->width, result->height, result->stride);
    // Wraps the rendered buffer itself, so FFLDraw paints over the pixels just hashed and
    // form_pixels covers the render plus that second form pass.
    FPDF_BITMAP bitmap =
        PDFium_CreateBitmap(result->width, result->height, 4, buffer, result->stride);
    PDFium_FFLDraw(form, bitmap, page, 0, 0, result->width, result->height, 0, 0);
    PDFium_DestroyBitmap(bitmap);
    // Hashed before FPDFFreeMemory(result), after which result->buffer is not read again.
    probe.form_pixels = HashPixels(buffer, result->width, result->height, result->stride);
    FPDFFreeMemory(result);
  }
  probe.text = ProbeText(page);
  probe.links = ProbeLinks(document, page, kLinkGrid);
  return probe;
}

// pages is compared element by element with PageProbe::operator==, so probes with different
// numbers of pages differ.
bool DocumentProbe::operator==(const DocumentProbe& other) const {
  return page_count == other.page_count && outline == other.outline && actions == other.actions &&
         pages == other.pages;
}

DocumentProbe ProbeDocument(FPDF_DOCUMENT document, int max_pages, const RenderSize& size) {
  DocumentProbe probe;
  probe.page_count = PDFium_GetPageCount(document);
  probe.outline = ProbeOutline(document, kMaxOutlineItems);
  probe.actions = ProbeActions(document, max_pages);
  FPDF_FORMHANDLE form = GetFPDFForm(document);
  // Probes min(page_count, max_pages) pages; a count of zero or less probes none.
  for (int i = 0; i < std::min(probe.page_count, max_pages); ++i) {
    FPDF_PAGE page = PDFium_LoadPage(document, i);
    // A page that fails to load still gets an all-zero entry, keeping pages index-aligned with the
    // document.
    probe.pages.push_back(page ? ProbePage(document, page, form, size) : PageProbe());
    if (page) PDFium_ClosePage(page);
  }
  return probe;
}

}  // namespace testing_support
