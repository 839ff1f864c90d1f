// C interface: pages and coordinates.
#include <memory>

#include "engine/doc/document.h"
#include "engine/fpdf/handles.h"
#include "engine/page/page.h"
#include "fpdf_engine.h"

using engine::fpdf::Barrier;
using engine::fpdf::ToDocument;
using engine::fpdf::ToHandle;
using engine::fpdf::ToPage;

extern "C" {

FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int index) {
  return Barrier<FPDF_PAGE>(nullptr, [&]() -> FPDF_PAGE {
    engine::doc::Document* doc = ToDocument(document);
    if (!doc) return nullptr;
    // Page::Load gives null when it cannot produce the page at `index`, and that null becomes the
    // null handle. Otherwise the page is owned by the handle until FPDF_ClosePage.
    std::unique_ptr<engine::page::Page> page = engine::page::Page::Load(*doc, index);
    return page ? ToHandle(page.release()) : nullptr;
  });
}

void FPDF_ClosePage(FPDF_PAGE page) {
  // Deletes the page at the end of the scope; a null handle deletes nothing.
  Barrier([&] { std::unique_ptr<engine::page::Page> owned(ToPage(page)); });
}

double FPDF_GetPageWidth(FPDF_PAGE page) {
  const engine::page::Page* p = ToPage(page);
  // A null page gives 0.0 rather than failing.
  return p ? p->geometry().width : 0.0;
}

double FPDF_GetPageHeight(FPDF_PAGE page) {
  const engine::page::Page* p = ToPage(page);
  return p ? p->geometry().height : 0.0;
}

int FPDF_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                      double page_x, double page_y, int* device_x, int* device_y) {
  const engine::page::Page* p = ToPage(page);
  // Returns 0 and writes nothing when the page or either output pointer is null.
  if (!p || !device_x || !device_y) return 0;
  // The page geometry maps the point into the device box given by start, size and rotate.
  p->geometry().PageToDevice(start_x, start_y, size_x, size_y, rotate, page_x, page_y, device_x,
                             device_y);
  return 1;
}

int FPDF_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                      int device_x, int device_y, double* page_x, double* page_y) {
  const engine::page::Page* p = ToPage(page);
  // The same checks as the forward mapping: 0 and no writes on a null page or output.
  if (!p || !page_x || !page_y) return 0;
  p->geometry().DeviceToPage(start_x, start_y, size_x, size_y, rotate, device_x, device_y, page_x,
                             page_y);
  return 1;
}

}  // extern "C"
