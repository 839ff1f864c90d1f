/* A host program in plain C, built against the installed library through pkg-config: the
 * public header compiles as C, and the installed libpdfium.so starts, opens a document from
 * memory and renders a page into a library buffer. Prints "ok" and exits 0 on success. */
#include <stdio.h>
#include <string.h>

#include "PDFium.h"

static const char kPdf[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >> endobj\n"
    "trailer << /Root 1 0 R >>\n"
    "%%EOF\n";

int main(void) {
  unsigned long error = 0;
  FPDF_DOCUMENT document;
  FPDF_PAGE page;
  RenderPageRequest request;
  RenderPageResult* result;
  unsigned int pixel;

  PDFium_InitLibrary();
  if (!PDFium_IsInitCompleted()) return 1;
  document = PDFium_LoadMemDocument(kPdf, (int)strlen(kPdf), NULL, &error);
  if (!document || PDFium_GetPageCount(document) != 1) return 2;
  page = PDFium_LoadPage(document, 0);
  if (!page || PDFium_GetPageWidth(page) != 200.0) return 3;

  memset(&request, 0, sizeof request);
  request.page = page;
  request.output_width = 20;
  request.output_height = 10;
  request.antialias = 1;
  request.background = (int)0xFF00FF00u;
  result = RenderPageToByteArray(&request);
  if (!result || result->width != 20 || result->stride != 80) return 4;
  memcpy(&pixel, result->buffer, sizeof pixel);
  FPDFFreeMemory(result);
  if (pixel != 0xFF00FF00u) return 5;

  PDFium_ClosePage(page);
  PDFium_CloseDocument(document);
  printf("ok\n");
  return 0;
}
