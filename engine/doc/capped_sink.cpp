// Capped collection of stream data.
#include "engine/doc/capped_sink.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <stdexcept>

namespace engine::doc {

CappedSink::CappedSink(const QPDFObjectHandle& stream, std::string* out, size_t limit)
    : Pipeline("capped stream data", nullptr), out_(out), limit_(limit) {
  QPDF* owner = stream.getOwningQPDF();
  // Decided once, from the owning document, before any data arrives.
  may_throw_ = !owner || !owner->isEncrypted();
}

void CappedSink::write(unsigned char const* data, size_t len) {
  // The min keeps room at zero if out already holds more than the limit. With limit 10, 8 bytes
  // held and len 5, room is 2: two bytes are kept and the sink overflows.
  const size_t room = limit_ - std::min(limit_, out_->size());
  out_->append(reinterpret_cast<const char*>(data), std::min(len, room));
  if (len <= room) return;
  overflowed_ = true;
  if (may_throw_) throw std::length_error("stream data beyond its limit");
}

}  // namespace engine::doc
