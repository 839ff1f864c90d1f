// Loads a document from memory (with a password when it asks for one) and reads what the
// document family gives: page count, every page size, permissions and metadata.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "PDFium.h"
#include "fuzz/fuzz_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDocument document(data, size);
  if (!document.get()) return 0;
  const int pages = PDFium_GetPageCount(document.get());
  for (int i : {-1, 0, 1, 2, pages - 1, pages}) {
    double width = 0;
    double height = 0;
    PDFium_GetPageSizeByIndex(document.get(), i, &width, &height);
  }
  PDFium_GetDocPermissions(document.get());
  for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer",
                          "CreationDate", "ModDate", "Trapped"}) {
    const unsigned long needed = PDFium_GetMetaText(document.get(), key, nullptr, 0);
    if (needed == 0 || needed > (1u << 20)) continue;
    std::vector<unsigned char> text(needed);
    PDFium_GetMetaText(document.get(), key, text.data(), needed);
  }
  return 0;
}
