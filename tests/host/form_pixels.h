// Helper for the form tests: the middle pixel of a 100 by 100 page drawn with its form fields.
#ifndef TESTS_HOST_FORM_PIXELS_H_
#define TESTS_HOST_FORM_PIXELS_H_

#include <cstdint>
#include <vector>

#include "PDFium.h"

namespace form_pixels {

// The middle pixel (blue, green, red, alpha) of a 100 by 100 render of `page` over white
// with its form fields drawn through `form`.
inline std::vector<int> Middle(FPDF_FORMHANDLE form, FPDF_PAGE page) {
  std::vector<uint8_t> pixels(100 * 100 * 4, 0);
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(100, 100, 4, pixels.data(), 400);
  PDFium_FillRectBitmap(bitmap, 0, 0, 100, 100, 0xFFFFFFFF);
  PDFium_RenderPageBitmap(bitmap, page, 0, 0, 100, 100, 0, 0x01);
  PDFium_FFLDraw(form, bitmap, page, 0, 0, 100, 100, 0, 0x01);
  PDFium_DestroyBitmap(bitmap);
  const uint8_t* p = &pixels[(50 * 100 + 50) * 4];
  return {p[0], p[1], p[2], p[3]};
}

const std::vector<int> kRed = {0, 0, 255, 255};
const std::vector<int> kBlue = {255, 0, 0, 255};
const std::vector<int> kWhite = {255, 255, 255, 255};

}  // namespace form_pixels

#endif  // TESTS_HOST_FORM_PIXELS_H_
