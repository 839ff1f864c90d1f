// Operations whose engine family has not landed yet: each gives its failure value.
#include "fpdf_engine.h"

extern "C" {

// --- start-up and documents ---
void FPDF_InitLibrary() {}
FPDF_DOCUMENT FPDF_LoadDocument(const char*, const char*) { return nullptr; }
FPDF_DOCUMENT FPDF_LoadMemDocument(const void*, int, const char*) { return nullptr; }
FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS*, const char*) { return nullptr; }
unsigned long FPDF_GetLastError() { return 0; }
void FPDF_CloseDocument(FPDF_DOCUMENT) {}
int FPDF_GetPageCount(FPDF_DOCUMENT) { return 0; }
int FPDF_GetPageSizeByIndex(FPDF_DOCUMENT, int, double*, double*) { return 0; }
unsigned long FPDF_GetDocPermissions(FPDF_DOCUMENT) { return 0; }
unsigned long FPDF_GetMetaText(FPDF_DOCUMENT, const char*, void*, unsigned long) { return 0; }


// --- pages and coordinates ---
FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT, int) { return nullptr; }
void FPDF_ClosePage(FPDF_PAGE) {}
double FPDF_GetPageWidth(FPDF_PAGE) { return 0; }
double FPDF_GetPageHeight(FPDF_PAGE) { return 0; }
int FPDF_PageToDevice(FPDF_PAGE, int, int, int, int, int, double, double, int*, int*) {
  return 0;
}
int FPDF_DeviceToPage(FPDF_PAGE, int, int, int, int, int, int, int, double*, double*) {
  return 0;
}




// --- rendering ---
void FPDF_RenderPageBitmap(FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int) {}
void FPDF_FFLDraw(FPDF_FORMHANDLE, FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int) {}

}  // extern "C"
