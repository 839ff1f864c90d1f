// Form environments: one of the library's own record (GetFPDFForm) registers page 1, takes a
// highlight colour and alpha from the input's last bytes, draws the form fields with FFLDraw
// into a small bitmap (rotated and flagged by the input) and runs the page's and the
// document's actions; one of a recording record of the fuzzer's own runs the actions of
// pages 1 and 2 and of the document.
#include <cstddef>
#include <cstdint>

#include "PDFium.h"
#include "fuzz/fuzz_document.h"
#include "tests/host/action_probe.h"

namespace {

constexpr int kSide = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::FuzzDocument document(data, size);
  if (!document.get()) return 0;
  testing_support::ProbeActions(document.get(), 2);
  // Each environment lives until the process ends; they are small.
  FPDF_FORMHANDLE form = GetFPDFForm(document.get());
  if (!form) return 0;
  const uint8_t* tail = data + size - 4;
  PDFium_SetFormFieldHighlightColor(form, tail[0] & 7,
                                    static_cast<unsigned long>(tail[1]) * 0x010203u);
  PDFium_SetFormFieldHighlightAlpha(form, tail[2]);
  FPDF_PAGE page = PDFium_LoadPage(document.get(), 0);
  if (!page) return 0;
  PDFium_FORMOnAfterLoadPage(page, form);
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(kSide, kSide, 4, nullptr, 0);
  if (bitmap) {
    PDFium_FillRectBitmap(bitmap, 0, 0, kSide, kSide, 0xFFFFFFFF);
    PDFium_FFLDraw(form, bitmap, page, 0, 0, kSide, kSide, tail[3] & 3, tail[3] >> 2);
  }
  PDFium_FORMDoPageAAction(page, form, 0);
  PDFium_FORMDoPageAAction(page, form, 1);
  if (bitmap) {
    PDFium_FFLDraw(form, bitmap, page, 0, 0, kSide, kSide, 0, 0);
    PDFium_DestroyBitmap(bitmap);
  }
  PDFium_DoDocumentAAction(form);
  PDFium_ClosePage(page);
  return 0;
}
