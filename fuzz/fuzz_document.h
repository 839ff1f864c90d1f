// Opens a fuzzer input through the host interface as a host opens a memory block: without a
// password, then, when the document asks for one, with a few passwords (plain and
// non-ASCII) so that the decryption paths run too. Closes the document when it goes.
#ifndef FUZZ_FUZZ_DOCUMENT_H_
#define FUZZ_FUZZ_DOCUMENT_H_

#include <cstddef>
#include <cstdint>

#include "PDFium.h"

namespace fuzz {

class FuzzDocument {
 public:
  FuzzDocument(const uint8_t* data, size_t size);
  ~FuzzDocument();
  FuzzDocument(const FuzzDocument&) = delete;
  FuzzDocument& operator=(const FuzzDocument&) = delete;

  // Null when no load succeeded.
  FPDF_DOCUMENT get() const { return document_; }

 private:
  FPDF_DOCUMENT document_ = nullptr;
};

}  // namespace fuzz

#endif  // FUZZ_FUZZ_DOCUMENT_H_
