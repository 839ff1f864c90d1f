// Capped reading of decoded stream data.
#include "engine/color/stream_bytes.h"

#include "engine/doc/capped_read.h"

namespace engine::color {

std::string ReadStreamBytes(QPDFObjectHandle stream, size_t max_bytes) {
  if (!stream.isStream() || max_bytes == 0) return std::string();
  // What was decoded before the cap or a failure is kept.
  return std::move(doc::ReadCapped(stream, max_bytes, qpdf_dl_specialized).bytes);
}

}  // namespace engine::color
