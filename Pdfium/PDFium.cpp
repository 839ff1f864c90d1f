// The guarded entry points: each takes the process-wide lock, makes one engine call and
// returns its result; no exception leaves an entry point.
#include "Pdfium/PDFium.h"

#include <atomic>
#include <mutex>

#include "Pdfium/guarded.h"
#include "fpdf_engine.h"

// The library's whole global state. Constant-initialized, so both are usable before any
// static constructor runs; neither is ever destroyed.
std::mutex lockObj;
// Becomes true only after FPDF_InitLibrary has returned inside PDFium_InitLibrary; when that call
// throws, Guarded swallows the exception and the flag stays false, which the host sees through
// PDFium_IsInitCompleted.
std::atomic<bool> initCompleted{false};

// Called only from inside a Guarded lambda, so the load and the read of the engine's last error
// share one hold of lockObj and no other thread's load can replace the code between them. The code
// is stored on success too, where it is 0; if the load throws, StoreError is never reached,
// nothing is written and the entry point returns null.
FPDF_DOCUMENT InternalLoadDocument(const char* path, const char* password, unsigned long* error) {
  FPDF_DOCUMENT document = FPDF_LoadDocument(path, password);
  pdfium::StoreError(error, FPDF_GetLastError());
  return document;
}

// Same pattern as InternalLoadDocument; `size` is the byte count of `data` and reaches the engine
// unchanged.
FPDF_DOCUMENT InternalLoadMemDocument(const void* data, int size, const char* password,
                                      unsigned long* error) {
  FPDF_DOCUMENT document = FPDF_LoadMemDocument(data, size, password);
  pdfium::StoreError(error, FPDF_GetLastError());
  return document;
}

// Same pattern again; `access` may come from GetFPDF_FILEACCESS, whose records are never released.
FPDF_DOCUMENT InternalLoadCustomDocument(FPDF_FILEACCESS* access, const char* password,
                                         unsigned long* error) {
  FPDF_DOCUMENT document = FPDF_LoadCustomDocument(access, password);
  pdfium::StoreError(error, FPDF_GetLastError());
  return document;
}

extern "C" {

// A void lambda selects the Guarded overload without a failure value. Init and the flag store
// share one lock hold, so a second thread calling PDFium_InitLibrary waits until the first has
// finished and flagged.
void PDFium_InitLibrary() {
  pdfium::Guarded([] {
    FPDF_InitLibrary();
    // Release order pairs with the acquire load in PDFium_IsInitCompleted: a thread that reads
    // true also sees everything written during initialisation.
    initCompleted.store(true, std::memory_order_release);
  });
}

// Reads only the atomic, without lockObj, so it answers at once even while another thread holds
// the lock through a long render; the bool becomes 1 or 0 for C hosts.
unsigned char PDFium_IsInitCompleted() {
  return initCompleted.load(std::memory_order_acquire) ? 1 : 0;
}

FPDF_DOCUMENT PDFium_LoadDocument(const char* path, const char* password, unsigned long* error) {
  // Capturing by reference is sound because Guarded runs the lambda before it returns.
  // FPDF_DOCUMENT{} is the null handle, returned when the load or taking the lock throws;
  // std::mutex::lock reports failure with std::system_error.
  return pdfium::Guarded(FPDF_DOCUMENT{},
                         [&] { return InternalLoadDocument(path, password, error); });
}

FPDF_DOCUMENT PDFium_LoadMemDocument(const void* data, int size, const char* password,
                                     unsigned long* error) {
  return pdfium::Guarded(FPDF_DOCUMENT{},
                         [&] { return InternalLoadMemDocument(data, size, password, error); });
}

FPDF_DOCUMENT PDFium_LoadCustomDocument(FPDF_FILEACCESS* access, const char* password,
                                        unsigned long* error) {
  return pdfium::Guarded(FPDF_DOCUMENT{},
                         [&] { return InternalLoadCustomDocument(access, password, error); });
}

void PDFium_CloseDocument(FPDF_DOCUMENT document) {
  pdfium::Guarded([&] { FPDF_CloseDocument(document); });
}

int PDFium_GetPageCount(FPDF_DOCUMENT document) {
  return pdfium::Guarded(0, [&] { return FPDF_GetPageCount(document); });
}

int PDFium_GetPageSizeByIndex(FPDF_DOCUMENT document, int index, double* width, double* height) {
  return pdfium::Guarded(0,
                         [&] { return FPDF_GetPageSizeByIndex(document, index, width, height); });
}

unsigned long PDFium_GetDocPermissions(FPDF_DOCUMENT document) {
  return pdfium::Guarded(0UL, [&] { return FPDF_GetDocPermissions(document); });
}

unsigned long PDFium_GetMetaText(FPDF_DOCUMENT document, const char* key, void* buffer,
                                 unsigned long length) {
  return pdfium::Guarded(0UL, [&] { return FPDF_GetMetaText(document, key, buffer, length); });
}

FPDF_PAGE PDFium_LoadPage(FPDF_DOCUMENT document, int index) {
  return pdfium::Guarded(FPDF_PAGE{}, [&] { return FPDF_LoadPage(document, index); });
}

void PDFium_ClosePage(FPDF_PAGE page) {
  pdfium::Guarded([&] { FPDF_ClosePage(page); });
}

double PDFium_GetPageWidth(FPDF_PAGE page) {
  return pdfium::Guarded(0.0, [&] { return FPDF_GetPageWidth(page); });
}

double PDFium_GetPageHeight(FPDF_PAGE page) {
  return pdfium::Guarded(0.0, [&] { return FPDF_GetPageHeight(page); });
}

int PDFium_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                        int rotate, double page_x, double page_y, int* device_x, int* device_y) {
  // Takes the same start, size and rotate as a render of the page, so a page point maps to the
  // pixel where that render draws it; PDFium_DeviceToPage maps back for the same placement.
  return pdfium::Guarded(0, [&] {
    return FPDF_PageToDevice(page, start_x, start_y, size_x, size_y, rotate, page_x, page_y,
                             device_x, device_y);
  });
}

int PDFium_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                        int rotate, int device_x, int device_y, double* page_x, double* page_y) {
  return pdfium::Guarded(0, [&] {
    return FPDF_DeviceToPage(page, start_x, start_y, size_x, size_y, rotate, device_x, device_y,
                             page_x, page_y);
  });
}

// With a null `buffer` the engine allocates the pixels itself; RenderPageToByteArray creates such
// a bitmap, one row high, only to read the stride for a width before sizing its own buffer.
FPDF_BITMAP PDFium_CreateBitmap(int width, int height, int format, void* buffer, int stride) {
  return pdfium::Guarded(
      FPDF_BITMAP{}, [&] { return FPDFBitmap_CreateEx(width, height, format, buffer, stride); });
}

int PDFium_GetBitmapStride(FPDF_BITMAP bitmap) {
  return pdfium::Guarded(0, [&] { return FPDFBitmap_GetStride(bitmap); });
}

void* PDFium_GetBitmapBuffer(FPDF_BITMAP bitmap) {
  // The failure value is cast to void* so that Result deduces as void*; a bare nullptr would
  // deduce std::nullptr_t, which cannot hold the pointer the engine returns.
  return pdfium::Guarded(static_cast<void*>(nullptr), [&] { return FPDFBitmap_GetBuffer(bitmap); });
}

void PDFium_FillRectBitmap(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                           unsigned long color) {
  pdfium::Guarded([&] { FPDFBitmap_FillRect(bitmap, left, top, width, height, color); });
}

void PDFium_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y,
                             int size_x, int size_y, int rotate, int flags) {
  pdfium::Guarded([&] {
    FPDF_RenderPageBitmap(bitmap, page, start_x, start_y, size_x, size_y, rotate, flags);
  });
}

void PDFium_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                    int start_y, int size_x, int size_y, int rotate, int flags) {
  // A null form returns before the lock is taken, so drawing a page without forms costs no extra
  // lock round trip; a null bitmap is checked only once the lock is held, and `page` is passed on
  // unchecked.
  if (!form) return;
  pdfium::Guarded([&] {
    if (!bitmap) return;
    FPDF_FFLDraw(form, bitmap, page, start_x, start_y, size_x, size_y, rotate, flags);
  });
}

// page_buffer.cpp destroys tiles and bitmaps created over its own buffer this way and keeps using
// that buffer afterwards, freeing it itself.
void PDFium_DestroyBitmap(FPDF_BITMAP bitmap) {
  pdfium::Guarded([&] { FPDFBitmap_Destroy(bitmap); });
}

// A null `bookmark` asks for the first top-level bookmark; a null result ends the walk, and
// PDFium_GetBookmarkNextSibling continues along the same level.
FPDF_BOOKMARK PDFium_GetBookmarkFirstChild(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return pdfium::Guarded(FPDF_BOOKMARK{},
                         [&] { return FPDFBookmark_GetFirstChild(document, bookmark); });
}

FPDF_BOOKMARK PDFium_GetBookmarkNextSibling(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return pdfium::Guarded(FPDF_BOOKMARK{},
                         [&] { return FPDFBookmark_GetNextSibling(document, bookmark); });
}

FPDF_ACTION PDFium_GetBookmarkAction(FPDF_BOOKMARK bookmark) {
  return pdfium::Guarded(FPDF_ACTION{}, [&] { return FPDFBookmark_GetAction(bookmark); });
}

FPDF_DEST PDFium_GetBookmarkDest(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return pdfium::Guarded(FPDF_DEST{}, [&] { return FPDFBookmark_GetDest(document, bookmark); });
}

unsigned long PDFium_GetBookmarkTitle(FPDF_BOOKMARK bookmark, void* buffer, unsigned long length) {
  return pdfium::Guarded(0UL, [&] { return FPDFBookmark_GetTitle(bookmark, buffer, length); });
}

FPDF_DEST PDFium_GetActionDest(FPDF_DOCUMENT document, FPDF_ACTION action) {
  return pdfium::Guarded(FPDF_DEST{}, [&] { return FPDFAction_GetDest(document, action); });
}

unsigned long PDFium_GetActionFilePath(FPDF_ACTION action, void* buffer, unsigned long length) {
  return pdfium::Guarded(0UL, [&] { return FPDFAction_GetFilePath(action, buffer, length); });
}

unsigned long PDFium_GetActionURIPath(FPDF_DOCUMENT document, FPDF_ACTION action, void* buffer,
                                      unsigned long length) {
  return pdfium::Guarded(0UL,
                         [&] { return FPDFAction_GetURIPath(document, action, buffer, length); });
}

unsigned long PDFium_GetActionType(FPDF_ACTION action) {
  return pdfium::Guarded(0UL, [&] { return FPDFAction_GetType(action); });
}

int64_t PDFium_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest) {
  // The failure value is spelled int64_t{-1} so Result deduces as int64_t; the engine's int widens
  // with its sign, so its own -1 for no page stays -1.
  return pdfium::Guarded(
      int64_t{-1}, [&] { return static_cast<int64_t>(FPDFDest_GetDestPageIndex(document, dest)); });
}

unsigned long PDFium_GetDestView(FPDF_DEST dest, unsigned long* count, float* params) {
  return pdfium::Guarded(0UL, [&] { return FPDFDest_GetView(dest, count, params); });
}

FPDF_LINK PDFium_GetLinkAtPoint(FPDF_PAGE page, double x, double y) {
  return pdfium::Guarded(FPDF_LINK{}, [&] { return FPDFLink_GetLinkAtPoint(page, x, y); });
}

FPDF_ACTION PDFium_GetLinkAction(FPDF_LINK link) {
  return pdfium::Guarded(FPDF_ACTION{}, [&] { return FPDFLink_GetAction(link); });
}

FPDF_DEST PDFium_GetLinkDest(FPDF_DOCUMENT document, FPDF_LINK link) {
  return pdfium::Guarded(FPDF_DEST{}, [&] { return FPDFLink_GetDest(document, link); });
}

FPDF_TEXTPAGE PDFium_LoadTextPage(FPDF_PAGE page) {
  return pdfium::Guarded(FPDF_TEXTPAGE{}, [&] { return FPDFText_LoadPage(page); });
}

void PDFium_CloseTextPage(FPDF_TEXTPAGE text_page) {
  pdfium::Guarded([&] { FPDFText_ClosePage(text_page); });
}

int PDFium_CountTextChars(FPDF_TEXTPAGE text_page) {
  // Fails with -1 rather than 0, so a throw is not mistaken for a text page with no characters.
  return pdfium::Guarded(-1, [&] { return FPDFText_CountChars(text_page); });
}

int PDFium_GetText(FPDF_TEXTPAGE text_page, int start, int count, unsigned short* result) {
  return pdfium::Guarded(0, [&] { return FPDFText_GetText(text_page, start, count, result); });
}

double PDFium_GetTextFontSize(FPDF_TEXTPAGE text_page, int index) {
  return pdfium::Guarded(0.0, [&] { return FPDFText_GetFontSize(text_page, index); });
}

int PDFium_GetTextCharBox(FPDF_TEXTPAGE text_page, int index, double* left, double* right,
                          double* bottom, double* top) {
  return pdfium::Guarded(
      0, [&] { return FPDFText_GetCharBox(text_page, index, left, right, bottom, top); });
}

int PDFium_GetTextCharIndexAtPos(FPDF_TEXTPAGE text_page, double x, double y, double x_tolerance,
                                 double y_tolerance) {
  // The failure value -1 equals the engine's answer for no nearby character, so a throw reads as a
  // miss.
  return pdfium::Guarded(
      -1, [&] { return FPDFText_GetCharIndexAtPos(text_page, x, y, x_tolerance, y_tolerance); });
}

// PDFium_GetTextRect reads the rectangles computed by the last count on the same text page, so
// count first; the lock is released between the two calls, so another thread counting on that text
// page in between replaces them.
int PDFium_CountTextRects(FPDF_TEXTPAGE text_page, int start, int count) {
  return pdfium::Guarded(0, [&] { return FPDFText_CountRects(text_page, start, count); });
}

int PDFium_GetTextRect(FPDF_TEXTPAGE text_page, int index, double* left, double* top, double* right,
                       double* bottom) {
  return pdfium::Guarded(
      0, [&] { return FPDFText_GetRect(text_page, index, left, top, right, bottom); });
}

FPDF_SCHHANDLE PDFium_FindTextStart(FPDF_TEXTPAGE text_page, const unsigned short* pattern,
                                    unsigned long flags, int start_index) {
  return pdfium::Guarded(
      FPDF_SCHHANDLE{}, [&] { return FPDFText_FindStart(text_page, pattern, flags, start_index); });
}

// Steps to the next match and returns nonzero when one is found; PDFium_GetTextSchResultIndex and
// PDFium_GetTextSchCount then describe that current match, so read them only after a successful
// step.
int PDFium_FindTextNext(FPDF_SCHHANDLE search) {
  return pdfium::Guarded(0, [&] { return FPDFText_FindNext(search); });
}

int PDFium_FindTextPrev(FPDF_SCHHANDLE search) {
  return pdfium::Guarded(0, [&] { return FPDFText_FindPrev(search); });
}

int PDFium_GetTextSchResultIndex(FPDF_SCHHANDLE search) {
  return pdfium::Guarded(0, [&] { return FPDFText_GetSchResultIndex(search); });
}

int PDFium_GetTextSchCount(FPDF_SCHHANDLE search) {
  return pdfium::Guarded(0, [&] { return FPDFText_GetSchCount(search); });
}

void PDFium_FindTextClose(FPDF_SCHHANDLE search) {
  pdfium::Guarded([&] { FPDFText_FindClose(search); });
}

// Form callbacks run while this thread holds lockObj; std::mutex is not recursive, so a callback
// entering any locking entry point would lock it again on the same thread, which is undefined
// behaviour and in practice a deadlock.
FPDF_FORMHANDLE PDFium_FPDFDOCInitFormFillEnvironment(FPDF_DOCUMENT document,
                                                      FPDF_FORMFILLINFO* info) {
  return pdfium::Guarded(FPDF_FORMHANDLE{},
                         [&] { return FPDFDOC_InitFormFillEnvironment(document, info); });
}

void PDFium_FORMOnAfterLoadPage(FPDF_PAGE page, FPDF_FORMHANDLE form) {
  pdfium::Guarded([&] { FORM_OnAfterLoadPage(page, form); });
}

void PDFium_FORMDoPageAAction(FPDF_PAGE page, FPDF_FORMHANDLE form, int action_type) {
  pdfium::Guarded([&] { FORM_DoPageAAction(page, form, action_type); });
}

void PDFium_DoDocumentAAction(FPDF_FORMHANDLE form) {
  // The one document action the host can run: will close.
  pdfium::Guarded([&] { FORM_DoDocumentAAction(form, 16); });
}

void PDFium_FORMDoDocumentJSAction(FPDF_FORMHANDLE form) {
  pdfium::Guarded([&] { FORM_DoDocumentJSAction(form); });
}

void PDFium_FORMDoDocumentOpenAction(FPDF_FORMHANDLE form) {
  pdfium::Guarded([&] { FORM_DoDocumentOpenAction(form); });
}

void PDFium_SetFormFieldHighlightColor(FPDF_FORMHANDLE form, int field_type, unsigned long color) {
  pdfium::Guarded([&] { FPDF_SetFormFieldHighlightColor(form, field_type, color); });
}

void PDFium_SetFormFieldHighlightAlpha(FPDF_FORMHANDLE form, unsigned char alpha) {
  pdfium::Guarded([&] { FPDF_SetFormFieldHighlightAlpha(form, alpha); });
}

}  // extern "C"
