// Discarding loggers for qpdf.
#include "engine/doc/quiet_qpdf.h"

#include <qpdf/QPDFLogger.hh>

namespace engine::doc {

namespace {

// Info, warning and error output all go to qpdf's discarding pipeline.
void Discard(QPDFLogger& logger) {
  logger.setInfo(logger.discard());
  logger.setWarn(logger.discard());
  logger.setError(logger.discard());
}

}  // namespace

void SilenceQpdfDefaultLogger() { Discard(*QPDFLogger::defaultLogger()); }

std::unique_ptr<QPDF> MakeQuietQpdf() {
  auto qpdf = std::make_unique<QPDF>();
  std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
  Discard(*logger);
  // Each instance gets its own logger, so its silence does not depend on the default logger's
  // state.
  qpdf->setLogger(logger);
  qpdf->setSuppressWarnings(true);
  // qpdf then tries to rebuild damaged cross-reference data instead of failing.
  qpdf->setAttemptRecovery(true);
  return qpdf;
}

}  // namespace engine::doc
