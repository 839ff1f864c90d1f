// Capped stream decoding.
#include "engine/page/stream_data.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace engine::page {
namespace {

struct LimitReached : std::runtime_error {
  LimitReached() : std::runtime_error("content stream limit") {}
};

// Collects decoded bytes; stops decoding by throwing once the limit is exceeded.
class CappedSink : public Pipeline {
 public:
  CappedSink(std::string* out, size_t limit)
      : Pipeline("content stream", nullptr), out_(out), limit_(limit) {}

  void write(unsigned char const* data, size_t len) override {
    const size_t room = limit_ - out_->size();
    if (len > room) {
      out_->append(reinterpret_cast<const char*>(data), room);
      throw LimitReached();
    }
    out_->append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}

 private:
  std::string* out_;
  size_t limit_;
};

}  // namespace

void ReadStreamData(QPDFObjectHandle stream, size_t limit, std::string* out) {
  out->clear();
  if (!stream.isStream()) return;
  CappedSink sink(out, limit);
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
