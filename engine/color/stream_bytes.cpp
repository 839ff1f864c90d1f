// Capped reading of decoded stream data.
#include "engine/color/stream_bytes.h"

#include "engine/doc/capped_sink.h"

namespace engine::color {

std::string ReadStreamBytes(QPDFObjectHandle stream, size_t max_bytes) {
  std::string data;
  if (!stream.isStream() || max_bytes == 0) return data;
  doc::CappedSink sink(stream, &data, max_bytes);
  try {
    stream.pipeStreamData(&sink, 0, qpdf_dl_specialized);
  } catch (...) {
    // What was decoded before the cap or the failure is kept.
  }
  return data;
}

}  // namespace engine::color
