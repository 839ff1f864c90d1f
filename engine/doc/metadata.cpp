// Information dictionary lookup.
#include "engine/doc/metadata.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

#include "engine/doc/text_string.h"

namespace engine::doc {

namespace {

// Decoded stream data beyond this is not metadata worth reading.
constexpr size_t kMaxStreamValue = 1 << 20;

// Collects stream data up to kMaxStreamValue bytes, failing beyond it.
class CappedBuffer : public Pipeline {
 public:
  explicit CappedBuffer(std::string& out) : Pipeline("metadata value", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t length) override {
    if (length > kMaxStreamValue - out_.size()) throw std::length_error("metadata stream");
    out_.append(reinterpret_cast<const char*>(data), length);
  }
  void finish() override {}

 private:
  std::string& out_;
};

std::string ValueBytes(QPDFObjectHandle value) {
  if (value.isString()) return value.getStringValue();
  if (value.isName()) return value.getName().substr(1);
  if (value.isStream()) {
    std::string data;
    CappedBuffer sink(data);
    try {
      if (value.pipeStreamData(&sink, 0, qpdf_dl_generalized, true, false)) return data;
    } catch (const std::exception&) {
    }
  }
  return std::string();
}

}  // namespace

std::optional<std::u16string> MetaText(const Document& document, const std::string& key) {
  QPDFObjectHandle info = document.info();
  if (!info.isDictionary()) return std::nullopt;
  return DecodeTextString(ValueBytes(info.getKey("/" + key)));
}

}  // namespace engine::doc
