// C interface of page rendering and form drawing.
#include "engine/form/form_drawing.h"
#include "engine/fpdf/handles.h"
#include "engine/page/page.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_page.h"
#include "fpdf_engine.h"

using engine::fpdf::Barrier;
using engine::fpdf::ToBitmap;
using engine::fpdf::ToForm;
using engine::fpdf::ToPage;

extern "C" {

void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags) {
  // Null handles return before any bitmap reference is taken.
  if (!bitmap || !page) return;
  Barrier([&] {
    // The reference is held for the whole render, so FPDFBitmap_Destroy's Release cannot be the
    // last one until it ends.
    engine::render::ScopedBitmapReference hold(ToBitmap(bitmap));
    engine::render::RenderPage(*ToPage(page), *ToBitmap(bitmap), start_x, start_y, size_x, size_y,
                               rotate, flags);
  });
}

void FPDF_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                  int start_y, int size_x, int size_y, int rotate, int flags) {
  if (!form || !bitmap || !page) return;
  // The same reference hold as in page rendering, here for the form fields drawn on the bitmap.
  Barrier([&] {
    engine::render::ScopedBitmapReference hold(ToBitmap(bitmap));
    engine::form::DrawFormFields(*ToForm(form), *ToPage(page), *ToBitmap(bitmap), start_x, start_y,
                                 size_x, size_y, rotate, flags);
  });
}

}  // extern "C"
