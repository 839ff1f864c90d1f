/* The host interface of libpdfium.so: every exported entry point and the records of the page
 * buffer renderer. All entry points have C linkage; every engine call runs under one
 * process-wide lock. Call PDFium_InitLibrary before anything else. */
#ifndef PDFIUM_PDFIUM_H_
#define PDFIUM_PDFIUM_H_

#include "fpdf_types.h"

#ifdef __cplusplus
#include <cstddef>
extern "C" {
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
