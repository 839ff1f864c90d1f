// The scratch stream and the copying of decode parameters into it.
#include "engine/doc/scratch_stream.h"

#include <string>

namespace engine::doc {

ScratchStream::ScratchStream() {
  // The private document has warnings suppressed, and its single stream is reused for every run.
  qpdf_.setSuppressWarnings(true);
  // The empty document is set up before the stream is made in it.
  qpdf_.emptyPDF();
  stream_ = qpdf_.newStream();
}

// Only integer, real, boolean and name values are copied, as new direct objects; entries of any
// other type are dropped.
QPDFObjectHandle ScalarCopy(QPDFObjectHandle params) {
  if (!params.isDictionary()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
  for (const std::string& key : params.getKeys()) {
    QPDFObjectHandle value = params.getKey(key);
    if (value.isInteger()) {
      copy.replaceKey(key, QPDFObjectHandle::newInteger(value.getIntValue()));
    } else if (value.isReal()) {
      // Reals are rewritten with six decimal places.
      copy.replaceKey(key, QPDFObjectHandle::newReal(value.getNumericValue(), 6));
    } else if (value.isBool()) {
      copy.replaceKey(key, QPDFObjectHandle::newBool(value.getBoolValue()));
    } else if (value.isName()) {
      copy.replaceKey(key, QPDFObjectHandle::newName(value.getName()));
    }
  }
  return copy;
}

}  // namespace engine::doc
