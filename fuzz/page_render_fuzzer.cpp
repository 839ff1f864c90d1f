// Loads page 1 and renders it at a small size through RenderPageToByteArray (anti-aliased
// or not, by the input's last byte), with the coordinate conversions of the page family.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "PDFium.h"
#include "fuzz/fuzz_document.h"

namespace {

// The longest side of the rendered image, in pixels.
constexpr double kMaxSide = 96;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDocument document(data, size);
  if (!document.get()) return 0;
  FPDF_PAGE page = PDFium_LoadPage(document.get(), 0);
  if (!page) return 0;
  const double width = PDFium_GetPageWidth(page);
  const double height = PDFium_GetPageHeight(page);
  const double longest = std::max(width, height);
  if (!(longest > 0) || !std::isfinite(longest)) {
    PDFium_ClosePage(page);
    return 0;
  }
  const double scale = longest > kMaxSide ? kMaxSide / longest : 1.0;
  RenderPageRequest request{};
  request.page = page;
  request.output_width = std::max(1, static_cast<int>(std::ceil(width * scale)));
  request.output_height = std::max(1, static_cast<int>(std::ceil(height * scale)));
  request.antialias = size > 0 && (data[size - 1] & 1) ? 1 : 0;
  request.background = static_cast<int>(0xFFFFFFFF);
  FPDFFreeMemory(RenderPageToByteArray(&request));
  int device_x = 0;
  int device_y = 0;
  double page_x = 0;
  double page_y = 0;
  for (int rotate = 0; rotate < 4; ++rotate) {
    PDFium_PageToDevice(page, 0, 0, request.output_width, request.output_height, rotate, width,
                        height, &device_x, &device_y);
    PDFium_DeviceToPage(page, 0, 0, request.output_width, request.output_height, rotate, device_x,
                        device_y, &page_x, &page_y);
  }
  PDFium_ClosePage(page);
  return 0;
}
