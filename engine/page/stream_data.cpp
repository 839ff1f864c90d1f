// Capped stream decoding.
#include "engine/page/stream_data.h"

#include "engine/doc/capped_read.h"

namespace engine::page {

void ReadStreamData(QPDFObjectHandle stream, size_t limit, std::string* out) {
  out->clear();
  if (!stream.isStream()) return;
  // What was decoded before a failure is kept; the raw bytes of filters that cannot be
  // decoded are not content.
  doc::CappedData data = doc::ReadCapped(stream, limit, qpdf_dl_specialized);
  if (!data.filtered && !stream.getDict().getKey("/Filter").isNull()) return;
  *out = std::move(data.bytes);
}

}  // namespace engine::page
