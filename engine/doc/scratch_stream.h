// A stream in a private empty document, for running qpdf's filters over data that is not
// read in place: inline images, part of a filter chain, and the data of encrypted documents.
#ifndef ENGINE_DOC_SCRATCH_STREAM_H_
#define ENGINE_DOC_SCRATCH_STREAM_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "engine/doc/document.h"

namespace engine::doc {

// Kept per document as its cache, or made for one use.
class ScratchStream : public DocumentCache {
 public:
  ScratchStream();
  ScratchStream(const ScratchStream&) = delete;
  ScratchStream& operator=(const ScratchStream&) = delete;
  QPDFObjectHandle& stream() { return stream_; }

 private:
  QPDF qpdf_;
  QPDFObjectHandle stream_;
};

// A copy of a decode parameter dictionary holding only its scalar values, made direct, fit
// for a scratch stream; null for anything but a dictionary.
QPDFObjectHandle ScalarCopy(QPDFObjectHandle params);

}  // namespace engine::doc

#endif  // ENGINE_DOC_SCRATCH_STREAM_H_
