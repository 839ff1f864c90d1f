// Capped stream decoding.
#include "engine/page/stream_data.h"

#include "engine/doc/capped_sink.h"

namespace engine::page {

void ReadStreamData(QPDFObjectHandle stream, size_t limit, std::string* out) {
  out->clear();
  if (!stream.isStream()) return;
  doc::CappedSink sink(stream, out, limit);
  try {
    bool filtered = false;
    stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true, false);
    // Filters that cannot be decoded: the raw bytes are not content.
    if (!filtered && !stream.getDict().getKey("/Filter").isNull()) out->clear();
  } catch (...) {
    // Keep what was decoded before the failure.
  }
}

}  // namespace engine::page
