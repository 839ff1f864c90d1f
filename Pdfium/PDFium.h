/* The host interface of libpdfium.so: every exported entry point and the records of the page
 * buffer renderer. All entry points have C linkage; every engine call runs under one
 * process-wide lock. Call PDFium_InitLibrary before anything else. */
#ifndef PDFIUM_PDFIUM_H_
#define PDFIUM_PDFIUM_H_

#include "fpdf_types.h"

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

/* Library start-up. */
void PDFium_InitLibrary(void);
/* 1 once PDFium_InitLibrary has completed in this process, else 0. Takes no lock. */
unsigned char PDFium_IsInitCompleted(void);

/* Documents. A load returns the handle or null and always writes the engine's last load error
 * code (0, or 2 file, 3 format, 4 password, 5 security handler) to `error`. */
FPDF_DOCUMENT PDFium_LoadDocument(const char* path, const char* password, unsigned long* error);
FPDF_DOCUMENT PDFium_LoadMemDocument(const void* data, int size, const char* password,
                                     unsigned long* error);
FPDF_DOCUMENT PDFium_LoadCustomDocument(FPDF_FILEACCESS* access, const char* password,
                                        unsigned long* error);
void PDFium_CloseDocument(FPDF_DOCUMENT document);
int PDFium_GetPageCount(FPDF_DOCUMENT document);
int PDFium_GetPageSizeByIndex(FPDF_DOCUMENT document, int index, double* width, double* height);
unsigned long PDFium_GetDocPermissions(FPDF_DOCUMENT document);
/* UTF-16LE text with a two-byte terminator; returns the bytes needed. */
unsigned long PDFium_GetMetaText(FPDF_DOCUMENT document, const char* key, void* buffer,
                                 unsigned long length);

/* Pages and coordinates. */
FPDF_PAGE PDFium_LoadPage(FPDF_DOCUMENT document, int index);
void PDFium_ClosePage(FPDF_PAGE page);
double PDFium_GetPageWidth(FPDF_PAGE page);
double PDFium_GetPageHeight(FPDF_PAGE page);
int PDFium_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                        int rotate, double page_x, double page_y, int* device_x, int* device_y);
int PDFium_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                        int rotate, int device_x, int device_y, double* page_x, double* page_y);

/* Bitmaps and rendering. Formats: 1 grey, 2 BGR, 3 BGRx, 4 BGRA (straight alpha). */
FPDF_BITMAP PDFium_CreateBitmap(int width, int height, int format, void* buffer, int stride);
int PDFium_GetBitmapStride(FPDF_BITMAP bitmap);
void* PDFium_GetBitmapBuffer(FPDF_BITMAP bitmap);
void PDFium_FillRectBitmap(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                           unsigned long color);
void PDFium_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y,
                             int size_x, int size_y, int rotate, int flags);
void PDFium_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                    int start_y, int size_x, int size_y, int rotate, int flags);
void PDFium_DestroyBitmap(FPDF_BITMAP bitmap);

/* Bookmarks, actions, destinations and links. Handles are borrowed from the document and
 * stay valid until it closes. The three string getters return the bytes the whole string
 * needs, terminator included, and copy only into a buffer at least that long (no partial
 * copy): ask with a null buffer first. */
FPDF_BOOKMARK PDFium_GetBookmarkFirstChild(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
FPDF_BOOKMARK PDFium_GetBookmarkNextSibling(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
FPDF_ACTION PDFium_GetBookmarkAction(FPDF_BOOKMARK bookmark);
FPDF_DEST PDFium_GetBookmarkDest(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
/* UTF-16LE, one unit per character, with a two-byte terminator. */
unsigned long PDFium_GetBookmarkTitle(FPDF_BOOKMARK bookmark, void* buffer, unsigned long length);
FPDF_DEST PDFium_GetActionDest(FPDF_DOCUMENT document, FPDF_ACTION action);
/* UTF-8 with a zero byte. */
unsigned long PDFium_GetActionFilePath(FPDF_ACTION action, void* buffer, unsigned long length);
/* The URI's bytes with a zero byte. */
unsigned long PDFium_GetActionURIPath(FPDF_DOCUMENT document, FPDF_ACTION action, void* buffer,
                                      unsigned long length);
/* 0 unsupported, 1 go-to, 2 remote go-to, 3 URI, 4 launch, 5 embedded go-to. */
unsigned long PDFium_GetActionType(FPDF_ACTION action);
/* The target page's index, -1 for none. */
int64_t PDFium_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest);
/* Zoom mode (0 none, 1 XYZ, 2 Fit, 3 FitH, 4 FitV, 5 FitR, 6 FitB, 7 FitBH, 8 FitBV); writes
 * the parameter count always and up to four parameters. */
unsigned long PDFium_GetDestView(FPDF_DEST dest, unsigned long* count, float* params);
/* The link whose rectangle holds the page-space point, the last in the page's list first. */
FPDF_LINK PDFium_GetLinkAtPoint(FPDF_PAGE page, double x, double y);
FPDF_ACTION PDFium_GetLinkAction(FPDF_LINK link);
FPDF_DEST PDFium_GetLinkDest(FPDF_DOCUMENT document, FPDF_LINK link);

/* Text pages and search. Boxes and rectangles are in page space. Close searches before
 * their text page and text pages before their page. */
FPDF_TEXTPAGE PDFium_LoadTextPage(FPDF_PAGE page);
void PDFium_CloseTextPage(FPDF_TEXTPAGE text_page);
int PDFium_CountTextChars(FPDF_TEXTPAGE text_page);
/* Writes the text of up to `count` characters from `start` as UTF-16 units and a zero unit
 * into `result` (room for count + 1 units); returns the units written, the zero included. */
int PDFium_GetText(FPDF_TEXTPAGE text_page, int start, int count, unsigned short* result);
double PDFium_GetTextFontSize(FPDF_TEXTPAGE text_page, int index);
int PDFium_GetTextCharBox(FPDF_TEXTPAGE text_page, int index, double* left, double* right,
                          double* bottom, double* top);
/* -1 when no character is near, -3 for a null text page. */
int PDFium_GetTextCharIndexAtPos(FPDF_TEXTPAGE text_page, double x, double y, double x_tolerance,
                                 double y_tolerance);
int PDFium_CountTextRects(FPDF_TEXTPAGE text_page, int start, int count);
int PDFium_GetTextRect(FPDF_TEXTPAGE text_page, int index, double* left, double* top, double* right,
                       double* bottom);
/* Flags: 0x1 match case, 0x2 whole word, 0x4 consecutive. */
FPDF_SCHHANDLE PDFium_FindTextStart(FPDF_TEXTPAGE text_page, const unsigned short* pattern,
                                    unsigned long flags, int start_index);
int PDFium_FindTextNext(FPDF_SCHHANDLE search);
int PDFium_FindTextPrev(FPDF_SCHHANDLE search);
int PDFium_GetTextSchResultIndex(FPDF_SCHHANDLE search);
int PDFium_GetTextSchCount(FPDF_SCHHANDLE search);
void PDFium_FindTextClose(FPDF_SCHHANDLE search);

/* Forms. An environment lives until the process ends and keeps the record's address; its
 * callbacks run inside the entry point that causes them, with the lock held, so they must
 * not call back into this library. */
FPDF_FORMHANDLE PDFium_FPDFDOCInitFormFillEnvironment(FPDF_DOCUMENT document,
                                                      FPDF_FORMFILLINFO* info);
void PDFium_FORMOnAfterLoadPage(FPDF_PAGE page, FPDF_FORMHANDLE form);
/* 0 runs the page's open action, any other value its close action. */
void PDFium_FORMDoPageAAction(FPDF_PAGE page, FPDF_FORMHANDLE form, int action_type);
/* Runs the document's will-close action. */
void PDFium_DoDocumentAAction(FPDF_FORMHANDLE form);
void PDFium_FORMDoDocumentJSAction(FPDF_FORMHANDLE form);
void PDFium_FORMDoDocumentOpenAction(FPDF_FORMHANDLE form);
/* Field type 0 (all) to 7; colour 0x00BBGGRR. */
void PDFium_SetFormFieldHighlightColor(FPDF_FORMHANDLE form, int field_type, unsigned long color);
void PDFium_SetFormFieldHighlightAlpha(FPDF_FORMHANDLE form, unsigned char alpha);

/* Page buffer rendering. The host fills a RenderPageRequest (its layout is fixed to the byte;
 * reserved bytes are never read) and calls RenderPageToByteArray, which renders the page, or
 * the clip rectangle of it, into a new 32-bit BGRA buffer and returns a RenderPageResult, or
 * null when there is no page or the size is refused or cannot be allocated. The host releases
 * the result and its buffer with FPDFFreeMemory, once. */
typedef struct RenderPageRequest {
  unsigned char reserved0[8];
  FPDF_PAGE page;    /* 0x08: null gives a null result */
  int output_width;  /* 0x10: size in pixels of the whole page image */
  int output_height; /* 0x14 */
  unsigned char reserved1[8];
  unsigned char clip; /* 0x20: nonzero returns only the clip rectangle of the page image */
  unsigned char reserved2[3];
  int clip_x;      /* 0x24: from the left edge of the page image */
  int clip_y;      /* 0x28: from the top edge of the page image */
  int clip_width;  /* 0x2c: lowered to the page image's right edge, written back */
  int clip_height; /* 0x30: lowered to the page image's bottom edge, written back */
  unsigned char reserved3[4];
  FPDF_FORMHANDLE form; /* 0x38: form fields drawn over the page; null for none */
  unsigned char reserved4[4];
  unsigned char antialias; /* 0x44: exactly 1 draws anti-aliased */
  unsigned char reserved5[7];
  int background; /* 0x4c: 0xAARRGGBB filled before drawing */
  unsigned char reserved6[32];
} RenderPageRequest;

typedef struct RenderPageResult {
  int buffer_size; /* 0x00: low 32 bits of (stride + 8) * (image height + 8) */
  int stride;      /* 0x04: 4 * image width */
  int width;       /* 0x08: width of the returned image */
  int height;      /* 0x0c: height of the returned image */
  void* buffer;    /* 0x10: the pixels, BGRA, rows top to bottom */
} RenderPageResult;

RenderPageResult* RenderPageToByteArray(RenderPageRequest* request);
/* Releases the result and its buffer; null does nothing. Takes no lock. */
void FPDFFreeMemory(RenderPageResult* result);

/* Engine records from plain values. GetFPDF_FILEACCESS returns a new reader record holding
 * its three arguments unchanged (never released; one record may serve many loads).
 * GetFPDFForm creates a form environment of `document` with a record of the library's own
 * that calls nothing of the host; null when the engine refuses it. Its page lookup answers
 * no page, so hide and reset-form actions reach the widgets of registered pages only. */
FPDF_FILEACCESS* GetFPDF_FILEACCESS(unsigned long file_length,
                                    int (*get_block)(void* param, unsigned long position,
                                                     unsigned char* buffer, unsigned long size),
                                    void* param);
FPDF_FORMHANDLE GetFPDFForm(FPDF_DOCUMENT document);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RenderPageRequest) == 112, "RenderPageRequest is 112 bytes");
static_assert(offsetof(RenderPageRequest, page) == 0x08, "page at 0x08");
static_assert(offsetof(RenderPageRequest, output_width) == 0x10, "output width at 0x10");
static_assert(offsetof(RenderPageRequest, output_height) == 0x14, "output height at 0x14");
static_assert(offsetof(RenderPageRequest, clip) == 0x20, "clip flag at 0x20");
static_assert(offsetof(RenderPageRequest, clip_x) == 0x24, "clip x at 0x24");
static_assert(offsetof(RenderPageRequest, clip_y) == 0x28, "clip y at 0x28");
static_assert(offsetof(RenderPageRequest, clip_width) == 0x2c, "clip width at 0x2c");
static_assert(offsetof(RenderPageRequest, clip_height) == 0x30, "clip height at 0x30");
static_assert(offsetof(RenderPageRequest, form) == 0x38, "form at 0x38");
static_assert(offsetof(RenderPageRequest, antialias) == 0x44, "anti-alias at 0x44");
static_assert(offsetof(RenderPageRequest, background) == 0x4c, "background at 0x4c");
static_assert(sizeof(RenderPageResult) == 24, "RenderPageResult is 24 bytes");
static_assert(offsetof(RenderPageResult, stride) == 0x04, "stride at 0x04");
static_assert(offsetof(RenderPageResult, width) == 0x08, "width at 0x08");
static_assert(offsetof(RenderPageResult, height) == 0x0c, "height at 0x0c");
static_assert(offsetof(RenderPageResult, buffer) == 0x10, "buffer at 0x10");
#endif

#endif /* PDFIUM_PDFIUM_H_ */
