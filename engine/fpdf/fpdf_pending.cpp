// Operations whose engine family has not landed yet: each gives its failure value.
#include "fpdf_engine.h"

extern "C" {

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





}  // extern "C"
