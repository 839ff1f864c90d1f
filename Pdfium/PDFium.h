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

#ifdef __cplusplus
}
#endif

#endif /* PDFIUM_PDFIUM_H_ */
