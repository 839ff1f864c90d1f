// Capped reading of decoded stream data.
#include "engine/color/stream_bytes.h"

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <stdexcept>

namespace engine::color {

namespace {

// Keeps the first `max_bytes` written to it, then stops the decoding by throwing.
class CappedPipeline : public Pipeline {
 public:
  CappedPipeline(std::string* out, size_t max_bytes)
      : Pipeline("capped", nullptr), out_(out), max_bytes_(max_bytes) {}

  void write(unsigned char const* data, size_t len) override {
    const size_t room = max_bytes_ - out_->size();
    out_->append(reinterpret_cast<const char*>(data), std::min(room, len));
    if (len >= room) throw std::length_error("stream data beyond the cap");
  }
  void finish() override {}

 private:
  std::string* out_;
  size_t max_bytes_;
};

}  // namespace

std::string ReadStreamBytes(QPDFObjectHandle stream, size_t max_bytes) {
  std::string data;
  if (!stream.isStream() || max_bytes == 0) return data;
  CappedPipeline pipeline(&data, max_bytes);
  try {
    stream.pipeStreamData(&pipeline, 0, qpdf_dl_specialized);
  } catch (...) {
    // What was decoded before the cap or the failure is kept.
  }
  return data;
}

}  // namespace engine::color
