// Collecting a stream's decoded data up to a cap.
#ifndef ENGINE_DOC_CAPPED_SINK_H_
#define ENGINE_DOC_CAPPED_SINK_H_

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::doc {

// Keeps the first `limit` bytes of `stream`'s data in `out`. Past the limit it stops the
// transfer by throwing, except for a stream of an encrypted document: qpdf's decryption does
// not survive an exception thrown while the transfer finishes (it decrypts again with a
// released cipher), so there the sink takes the rest and drops it.
class CappedSink : public Pipeline {
 public:
  CappedSink(const QPDFObjectHandle& stream, std::string* out, size_t limit);
  void write(unsigned char const* data, size_t len) override;
  void finish() override {}
  // Whether the data went past the limit.
  bool overflowed() const { return overflowed_; }

 private:
  std::string* out_;
  size_t limit_;
  bool may_throw_;
  bool overflowed_ = false;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_CAPPED_SINK_H_
