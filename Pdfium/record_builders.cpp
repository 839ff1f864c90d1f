// The engine records a host working from plain values cannot easily lay out itself: the
// reader record, and (with the form environment) the library's own form-fill record.
#include <new>

#include "PDFium.h"

namespace {

// The page lookup of the library's form-fill record. The engine compares its answer with the
// pages registered with the environment and nothing else. A page loaded here would be a new
// page that matches none of them, and one that no one could ever close, since no one else
// holds its handle: every hide or reset action would leak whole pages. So it answers no page,
// which the engine takes exactly as it would take such a page. (It runs inside a form entry
// point, which holds lockObj, so it must not call a locking entry point in any case.)
FPDF_PAGE GetPageForIndex(FPDF_FORMFILLINFO* /*info*/, FPDF_DOCUMENT /*document*/, int /*index*/) {
  return nullptr;
}

}  // namespace

extern "C" {

FPDF_FILEACCESS* GetFPDF_FILEACCESS(unsigned long file_length,
                                    int (*get_block)(void* param, unsigned long position,
                                                     unsigned char* buffer, unsigned long size),
                                    void* param) {
  // Handed to the host for good: no entry point releases it, and loads copy its members.
  return new (std::nothrow) FPDF_FILEACCESS{file_length, get_block, param};
}

FPDF_FORMHANDLE GetFPDFForm(FPDF_DOCUMENT document) {
  // Every byte zero but the version and the page lookup: the engine calls nothing else.
  FPDF_FORMFILLINFO* info = new (std::nothrow) FPDF_FORMFILLINFO();
  if (!info) return nullptr;
  info->version = 1;
  info->get_page = GetPageForIndex;
  FPDF_FORMHANDLE form = PDFium_FPDFDOCInitFormFillEnvironment(document, info);
  // An accepted record belongs to its environment for good; a refused one goes now.
  if (!form) delete info;
  return form;
}

}  // extern "C"
