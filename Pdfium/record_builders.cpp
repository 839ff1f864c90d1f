// The engine records a host working from plain values cannot easily lay out itself: the
// reader record, and (with the form environment) the library's own form-fill record.
#include <new>

#include "PDFium.h"

extern "C" {

FPDF_FILEACCESS* GetFPDF_FILEACCESS(unsigned long file_length,
                                    int (*get_block)(void* param, unsigned long position,
                                                     unsigned char* buffer, unsigned long size),
                                    void* param) {
  // Handed to the host for good: no entry point releases it, and loads copy its members.
  return new (std::nothrow) FPDF_FILEACCESS{file_length, get_block, param};
}

}  // extern "C"
