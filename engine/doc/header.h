// The search for the PDF header at the start of a document's source.
#ifndef ENGINE_DOC_HEADER_H_
#define ENGINE_DOC_HEADER_H_

#include <cstdint>

#include "engine/doc/source.h"

namespace engine::doc {

// Offset of "%PDF" within the first 1024 bytes of `source`, or -1 when there is none or the
// source cannot be read. The first read asks for the 4 bytes at position 0.
int64_t FindHeader(Source& source);

}  // namespace engine::doc

#endif  // ENGINE_DOC_HEADER_H_
