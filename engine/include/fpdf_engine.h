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
int FPDF_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                      double page_x, double page_y, int* device_x, int* device_y);
int FPDF_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                      int device_x, int device_y, double* page_x, double* page_y);

/* Bitmaps and rendering. */
FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format, void* buffer, int stride);
int FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                         unsigned long color);
void FPDFBitmap_Destroy(FPDF_BITMAP bitmap);
void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags);
void FPDF_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                  int start_y, int size_x, int size_y, int rotate, int flags);

/* Bookmarks, actions, destinations and links. Handles are borrowed from the document and
 * stay valid until it closes; the string getters return the bytes the whole string needs
 * (terminator included) and copy only into a buffer at least that long. */
FPDF_BOOKMARK FPDFBookmark_GetFirstChild(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
FPDF_BOOKMARK FPDFBookmark_GetNextSibling(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
FPDF_ACTION FPDFBookmark_GetAction(FPDF_BOOKMARK bookmark);
FPDF_DEST FPDFBookmark_GetDest(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);
unsigned long FPDFBookmark_GetTitle(FPDF_BOOKMARK bookmark, void* buffer, unsigned long length);
FPDF_DEST FPDFAction_GetDest(FPDF_DOCUMENT document, FPDF_ACTION action);
unsigned long FPDFAction_GetFilePath(FPDF_ACTION action, void* buffer, unsigned long length);
unsigned long FPDFAction_GetURIPath(FPDF_DOCUMENT document, FPDF_ACTION action, void* buffer,
                                    unsigned long length);
unsigned long FPDFAction_GetType(FPDF_ACTION action);
int FPDFDest_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest);
unsigned long FPDFDest_GetView(FPDF_DEST dest, unsigned long* count, float* params);
FPDF_LINK FPDFLink_GetLinkAtPoint(FPDF_PAGE page, double x, double y);
FPDF_ACTION FPDFLink_GetAction(FPDF_LINK link);
FPDF_DEST FPDFLink_GetDest(FPDF_DOCUMENT document, FPDF_LINK link);

/* Text pages and search. */
FPDF_TEXTPAGE FPDFText_LoadPage(FPDF_PAGE page);
void FPDFText_ClosePage(FPDF_TEXTPAGE text_page);
int FPDFText_CountChars(FPDF_TEXTPAGE text_page);
int FPDFText_GetText(FPDF_TEXTPAGE text_page, int start, int count, unsigned short* result);
double FPDFText_GetFontSize(FPDF_TEXTPAGE text_page, int index);
int FPDFText_GetCharBox(FPDF_TEXTPAGE text_page, int index, double* left, double* right,
                        double* bottom, double* top);
int FPDFText_GetCharIndexAtPos(FPDF_TEXTPAGE text_page, double x, double y, double x_tolerance,
                               double y_tolerance);
int FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start, int count);
int FPDFText_GetRect(FPDF_TEXTPAGE text_page, int index, double* left, double* top, double* right,
                     double* bottom);
FPDF_SCHHANDLE FPDFText_FindStart(FPDF_TEXTPAGE text_page, const unsigned short* pattern,
                                  unsigned long flags, int start_index);
int FPDFText_FindNext(FPDF_SCHHANDLE search);
int FPDFText_FindPrev(FPDF_SCHHANDLE search);
int FPDFText_GetSchResultIndex(FPDF_SCHHANDLE search);
int FPDFText_GetSchCount(FPDF_SCHHANDLE search);
void FPDFText_FindClose(FPDF_SCHHANDLE search);

/* Forms. An environment lives until the process ends; it keeps `info`'s address. */
FPDF_FORMHANDLE FPDFDOC_InitFormFillEnvironment(FPDF_DOCUMENT document, FPDF_FORMFILLINFO* info);
void FORM_OnAfterLoadPage(FPDF_PAGE page, FPDF_FORMHANDLE form);
/* 0 runs the page's open action (AA O), every other value its close action (AA C). */
void FORM_DoPageAAction(FPDF_PAGE page, FPDF_FORMHANDLE form, int action_type);
/* Document action types: 16 will close (AA WC). */
void FORM_DoDocumentAAction(FPDF_FORMHANDLE form, int action_type);
void FORM_DoDocumentJSAction(FPDF_FORMHANDLE form);
void FORM_DoDocumentOpenAction(FPDF_FORMHANDLE form);
/* Field type 0 all types, 1 to 7 one type; colour 0x00BBGGRR. */
void FPDF_SetFormFieldHighlightColor(FPDF_FORMHANDLE form, int field_type, unsigned long color);
void FPDF_SetFormFieldHighlightAlpha(FPDF_FORMHANDLE form, unsigned char alpha);

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_INCLUDE_FPDF_ENGINE_H_ */
