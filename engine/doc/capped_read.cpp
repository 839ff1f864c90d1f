// Capped reading of stream data, in place or through a scratch stream.
#include "engine/doc/capped_read.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/doc/scratch_stream.h"

namespace engine::doc {
namespace {

// Keeps the first `limit` bytes; past them it either stops the transfer by throwing or,
// where a throw is not safe, drops the rest. It also notes whether the arriving data is
// decoded: qpdf sets its flag before the first byte and clears it when a transfer fails,
// also one stopped on purpose.
class CapSink : public Pipeline {
 public:
  CapSink(CappedData* out, size_t limit, bool may_throw)
      : Pipeline("capped stream data", nullptr), out_(out), limit_(limit), may_throw_(may_throw) {}

  void write(unsigned char const* data, size_t len) override {
    if (!written_) out_->filtered = attempted_;
    written_ = true;
    const size_t room = limit_ - std::min(limit_, out_->bytes.size());
    out_->bytes.append(reinterpret_cast<const char*>(data), std::min(len, room));
    if (len <= room) return;
    out_->overflowed = true;
    if (may_throw_) throw std::length_error("stream data beyond its limit");
  }
  void finish() override {}

  // Transfers `stream`'s data decoded to `level` into this sink and records the outcome.
  void Transfer(QPDFObjectHandle stream, qpdf_stream_decode_level_e level) {
    bool success = false;
    try {
      success = stream.pipeStreamData(this, &attempted_, 0, level, true, false);
    } catch (const std::exception&) {
    }
    if (!written_) out_->filtered = attempted_;
    out_->complete = success || out_->overflowed;
  }

 private:
  CappedData* out_;
  size_t limit_;
  bool may_throw_;
  bool attempted_ = false;
  bool written_ = false;
};

// The Filter and DecodeParms of `dict` for a scratch stream of already decrypted data: Crypt
// steps are left out, parameters copied as direct scalars. A filter entry qpdf cannot
// decode stays undecodable.
void CopyFilters(QPDFObjectHandle dict, QPDFObjectHandle* filters, QPDFObjectHandle* params) {
  QPDFObjectHandle filter = dict.getKey("/Filter");
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  *filters = QPDFObjectHandle::newArray();
  *params = QPDFObjectHandle::newArray();
  if (filter.isNull()) return;
  if (filter.isName()) {
    filter = QPDFObjectHandle::newArray({filter});
    parms = QPDFObjectHandle::newArray({parms});
  } else if (!filter.isArray()) {
    filters->appendItem(QPDFObjectHandle::newNull());
    params->appendItem(QPDFObjectHandle::newNull());
    return;
  }
  const int n = filter.getArrayNItems();
  for (int i = 0; i < n; ++i) {
    QPDFObjectHandle name = filter.getArrayItem(i);
    if (name.isName() && name.getName() == "/Crypt") continue;
    filters->appendItem(name.isName() ? QPDFObjectHandle::newName(name.getName())
                                      : QPDFObjectHandle::newNull());
    params->appendItem(ScalarCopy(parms.isArray() ? parms.getArrayItem(i) : parms));
  }
}

// Puts the decrypted, still encoded data of `stream` with its filters into `scratch`.
bool LoadDecrypted(QPDFObjectHandle stream, ScratchStream* scratch) {
  // The raw data is at most the stream's length in the file, so it is taken whole, and
  // never by throwing.
  CappedData raw;
  CapSink sink(&raw, static_cast<size_t>(-1), false);
  sink.Transfer(stream, qpdf_dl_none);
  if (!raw.complete) return false;
  QPDFObjectHandle filters;
  QPDFObjectHandle params;
  CopyFilters(stream.getDict(), &filters, &params);
  scratch->stream().replaceStreamData(raw.bytes, filters, params);
  return true;
}

}  // namespace

CappedData ReadCapped(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level) {
  CappedData out;
  if (!stream.isStream()) return out;
  QPDF* owner = stream.getOwningQPDF();
  CapSink sink(&out, limit, true);
  if (!owner || !owner->isEncrypted()) {
    sink.Transfer(stream, level);
    return out;
  }
  ScratchStream scratch;
  if (LoadDecrypted(stream, &scratch)) sink.Transfer(scratch.stream(), level);
  return out;
}

}  // namespace engine::doc
