// C interface: text pages and search.
#include <memory>

#include "engine/fpdf/handles.h"
#include "engine/page/page.h"
#include "engine/text/text_page.h"
#include "engine/text/text_search.h"
#include "fpdf_engine.h"

using engine::fpdf::Barrier;
using engine::fpdf::ToHandle;
using engine::fpdf::ToPage;
using engine::fpdf::ToSearch;
using engine::fpdf::ToTextPage;
using engine::text::TextPage;
using engine::text::TextSearch;

extern "C" {

FPDF_TEXTPAGE FPDFText_LoadPage(FPDF_PAGE page) {
  return Barrier<FPDF_TEXTPAGE>(nullptr, [&]() -> FPDF_TEXTPAGE {
    const engine::page::Page* p = ToPage(page);
    if (!p) return nullptr;
    // The text page is built from the loaded page, and the handle owns it until
    // FPDFText_ClosePage.
    return ToHandle(std::make_unique<TextPage>(*p).release());
  });
}

void FPDFText_ClosePage(FPDF_TEXTPAGE text_page) {
  // Deletes at the end of the scope; a null handle deletes nothing.
  Barrier([&] { std::unique_ptr<TextPage> owned(ToTextPage(text_page)); });
}

int FPDFText_CountChars(FPDF_TEXTPAGE text_page) {
  const TextPage* page = ToTextPage(text_page);
  // -1 marks a null handle, since 0 is a valid count.
  return page ? page->CountChars() : -1;
}

int FPDFText_GetText(FPDF_TEXTPAGE text_page, int start, int count, unsigned short* result) {
  const TextPage* page = ToTextPage(text_page);
  // A null handle gives 0 characters written.
  return page ? page->GetText(start, count, result) : 0;
}

double FPDFText_GetFontSize(FPDF_TEXTPAGE text_page, int index) {
  const TextPage* page = ToTextPage(text_page);
  // An index outside 0 to count minus 1 gives 0.0: with 10 characters, index 10 gives 0.0.
  if (!page || index < 0 || index >= page->CountChars()) return 0.0;
  return page->chars()[index].font_size;
}

int FPDFText_GetCharBox(FPDF_TEXTPAGE text_page, int index, double* left, double* right,
                        double* bottom, double* top) {
  const TextPage* page = ToTextPage(text_page);
  // On any failed check the result is 0 and none of the four outputs is written.
  if (!page || !left || !right || !bottom || !top || index < 0 || index >= page->CountChars()) {
    return 0;
  }
  const engine::geom::Rect& box = page->chars()[index].box;
  *left = box.left;
  *right = box.right;
  *bottom = box.bottom;
  *top = box.top;
  return 1;
}

int FPDFText_GetCharIndexAtPos(FPDF_TEXTPAGE text_page, double x, double y, double x_tolerance,
                               double y_tolerance) {
  const TextPage* page = ToTextPage(text_page);
  // A null handle gives -3, which keeps it apart from the values CharIndexAtPos returns.
  if (!page) return -3;
  // The point and tolerances are narrowed to float before the search.
  return page->CharIndexAtPos(static_cast<float>(x), static_cast<float>(y),
                              static_cast<float>(x_tolerance), static_cast<float>(y_tolerance));
}

int FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start, int count) {
  return Barrier(0, [&] {
    TextPage* page = ToTextPage(text_page);
    // This runs inside Barrier on a non-const page, unlike the plain const queries above.
    return page ? page->CountRects(start, count) : 0;
  });
}

int FPDFText_GetRect(FPDF_TEXTPAGE text_page, int index, double* left, double* top, double* right,
                     double* bottom) {
  const TextPage* page = ToTextPage(text_page);
  if (!page) return 0;
  engine::geom::Rect rect;
  // The four outputs are written whether or not a rectangle is found; the return value tells the
  // caller which case applies.
  const bool found = page->GetRect(index, &rect);
  *left = rect.left;
  *top = rect.top;
  *right = rect.right;
  *bottom = rect.bottom;
  return found ? 1 : 0;
}

FPDF_SCHHANDLE FPDFText_FindStart(FPDF_TEXTPAGE text_page, const unsigned short* pattern,
                                  unsigned long flags, int start_index) {
  return Barrier<FPDF_SCHHANDLE>(nullptr, [&]() -> FPDF_SCHHANDLE {
    const TextPage* page = ToTextPage(text_page);
    if (!page) return nullptr;
    // The pattern, flags and start index go to the search as given. The handle owns the search
    // until FPDFText_FindClose.
    return ToHandle(std::make_unique<TextSearch>(*page, pattern, flags, start_index).release());
  });
}

int FPDFText_FindNext(FPDF_SCHHANDLE search) {
  return Barrier(0, [&] {
    TextSearch* s = ToSearch(search);
    // A null handle and a search with no further match both give 0.
    return s && s->FindNext() ? 1 : 0;
  });
}

int FPDFText_FindPrev(FPDF_SCHHANDLE search) {
  return Barrier(0, [&] {
    TextSearch* s = ToSearch(search);
    // The same as FindNext, stepping backwards.
    return s && s->FindPrev() ? 1 : 0;
  });
}

int FPDFText_GetSchResultIndex(FPDF_SCHHANDLE search) {
  const TextSearch* s = ToSearch(search);
  // A null handle gives 0.
  return s ? s->ResultIndex() : 0;
}

int FPDFText_GetSchCount(FPDF_SCHHANDLE search) {
  const TextSearch* s = ToSearch(search);
  // A null handle gives a count of 0.
  return s ? s->ResultCount() : 0;
}

void FPDFText_FindClose(FPDF_SCHHANDLE search) {
  // Deletes the search at the end of the scope; a null handle deletes nothing.
  Barrier([&] { std::unique_ptr<TextSearch> owned(ToSearch(search)); });
}

}  // extern "C"
