// A stand-in trailer for a damaged file whose trailer dictionary cannot be found, as happens
// when a file that keeps its cross-reference data in streams loses them: qpdf rebuilds the
// object table by scanning but needs a trailer to find the catalog.
#ifndef ENGINE_DOC_TRAILER_RECOVERY_H_
#define ENGINE_DOC_TRAILER_RECOVERY_H_

#include <optional>
#include <string>

#include "engine/doc/source.h"

namespace engine::doc {

// Scans `source` for the last "/Root N G R" (a cross-reference stream dictionary or a damaged
// trailer) and takes "/Info", "/Encrypt" and "/ID" from around it; failing that, for the last
// object whose type is /Catalog. Returns a trailer ("trailer << ... >>" on lines of its own)
// to append to the file, or nothing when neither is found.
std::optional<std::string> RecoverTrailer(Source& source);

}  // namespace engine::doc

#endif  // ENGINE_DOC_TRAILER_RECOVERY_H_
