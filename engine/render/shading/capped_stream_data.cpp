// A qpdf pipeline end that stops the decoding once its ceiling is reached.
#include "engine/render/shading/capped_stream_data.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace engine::render {
namespace {

// Collects decoded bytes into `data_`, keeping at most `max_bytes_`; the first write that would
// pass the ceiling keeps what fits and throws to stop the decoding.
class CappedSink : public Pipeline {
 public:
  CappedSink(std::string* data, size_t max_bytes)
      : Pipeline("capped sink", nullptr), data_(data), max_bytes_(max_bytes) {}

  void write(unsigned char const* bytes, size_t length) override {
    // Never wraps: `data_` is cleared before decoding and each append stops at the ceiling, so its
    // size never exceeds max_bytes_.
    const size_t room = max_bytes_ - data_->size();
    data_->append(reinterpret_cast<const char*>(bytes), std::min(room, length));
    if (length > room) {
      overflowed_ = true;
      throw std::length_error("stream data exceeds its ceiling");
    }
  }
  void finish() override {}

  bool overflowed() const { return overflowed_; }

 private:
  std::string* data_;
  size_t max_bytes_;
  bool overflowed_ = false;
};

}  // namespace

bool ReadCappedStreamData(QPDFObjectHandle stream, size_t max_bytes, std::string* data) {
  data->clear();
  if (!stream.isStream()) return false;
  CappedSink sink(data, max_bytes);
  bool ok = false;
  try {
    bool filtered = false;
    QPDFObjectHandle handle = stream;
    // Filtering must have been attempted: output that passed through with its filters not applied
    // counts as failure.
    ok = handle.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true) && filtered;
  } catch (const std::exception&) {
    ok = false;
  }
  return ok && !sink.overflowed();
}

}  // namespace engine::render
