// qpdf objects that never print: the engine is a library inside someone else's process, so
// qpdf's warnings and log output go nowhere.
#ifndef ENGINE_DOC_QUIET_QPDF_H_
#define ENGINE_DOC_QUIET_QPDF_H_

#include <qpdf/QPDF.hh>

#include <memory>

namespace engine::doc {

// Points every channel of qpdf's process-wide default logger at a discarding pipeline.
void SilenceQpdfDefaultLogger();

// A new QPDF with warnings suppressed, its own discarding logger and recovery of damaged
// cross-reference data enabled.
std::unique_ptr<QPDF> MakeQuietQpdf();

}  // namespace engine::doc

#endif  // ENGINE_DOC_QUIET_QPDF_H_
