/* The engine's C interface: every operation the host interface forwards to. Each function
 * stops every exception at its boundary and returns its failure value. */
#ifndef ENGINE_INCLUDE_FPDF_ENGINE_H_
#define ENGINE_INCLUDE_FPDF_ENGINE_H_

#include "fpdf_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Load error codes, kept once per process and set only by a failed load. */
#define FPDF_ERR_SUCCESS 0
#define FPDF_ERR_FILE 2
#define FPDF_ERR_FORMAT 3
#define FPDF_ERR_PASSWORD 4
#define FPDF_ERR_SECURITY 5

/* Library start-up; later calls change nothing. */
void FPDF_InitLibrary(void);

/* Documents. */
FPDF_DOCUMENT FPDF_LoadDocument(const char* path, const char* password);
FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password);
FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS* access, const char* password);
unsigned long FPDF_GetLastError(void);
void FPDF_CloseDocument(FPDF_DOCUMENT document);
int FPDF_GetPageCount(FPDF_DOCUMENT document);
int FPDF_GetPageSizeByIndex(FPDF_DOCUMENT document, int index, double* width, double* height);
unsigned long FPDF_GetDocPermissions(FPDF_DOCUMENT document);
unsigned long FPDF_GetMetaText(FPDF_DOCUMENT document, const char* key, void* buffer,
                               unsigned long length);

/* Pages and coordinates. */
FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int index);
void FPDF_ClosePage(FPDF_PAGE page);
double FPDF_GetPageWidth(FPDF_PAGE page);
double FPDF_GetPageHeight(FPDF_PAGE page);
int FPDF_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                      int rotate, double page_x, double page_y, int* device_x, int* device_y);
int FPDF_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y,
                      int rotate, int device_x, int device_y, double* page_x, double* page_y);

/* Bitmaps and rendering. */
FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format, void* buffer, int stride);
int FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                         unsigned long color);
void FPDFBitmap_Destroy(FPDF_BITMAP bitmap);
void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y,
                           int size_x, int size_y, int rotate, int flags);
void FPDF_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                  int start_y, int size_x, int size_y, int rotate, int flags);

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_INCLUDE_FPDF_ENGINE_H_ */
