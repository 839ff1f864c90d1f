// Opening fuzzer inputs as documents.
#include "fuzz/fuzz_document.h"

#include <climits>
#include <initializer_list>

namespace fuzz {

FuzzDocument::FuzzDocument(const uint8_t* data, size_t size) {
  // The library is initialized once per process, on the first document opened.
  static const bool initialized = (PDFium_InitLibrary(), true);
  (void)initialized;
  if (size > INT_MAX) return;
  const int length = static_cast<int>(size);
  unsigned long error = 0;
  document_ = PDFium_LoadMemDocument(data, length, nullptr, &error);
  // Each password is tried only while no load has succeeded and the last error is 4; any other
  // error stops the retries.
  for (const char* password : {"openpassword", "p\xC3\xA4sswort"}) {
    if (document_ || error != 4) break;
    document_ = PDFium_LoadMemDocument(data, length, password, &error);
  }
}

FuzzDocument::~FuzzDocument() {
  if (document_) PDFium_CloseDocument(document_);
}

}  // namespace fuzz
