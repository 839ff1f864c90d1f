// Information dictionary lookup.
#include "engine/doc/metadata.h"

#include <exception>

#include "engine/doc/capped_read.h"
#include "engine/doc/text_string.h"

namespace engine::doc {

namespace {

// Decoded stream data beyond this is not metadata worth reading.
constexpr size_t kMaxStreamValue = 1 << 20;

// Names lose their leading slash. A stream counts only when it decodes fully within 1 MiB. An
// incomplete, oversized or otherwise typed value gives empty bytes.
std::string ValueBytes(QPDFObjectHandle value) {
  if (value.isString()) return value.getStringValue();
  if (value.isName()) return value.getName().substr(1);
  if (value.isStream()) {
    CappedData data = ReadCapped(value, kMaxStreamValue, qpdf_dl_generalized);
    if (data.complete && !data.overflowed) return std::move(data.bytes);
  }
  return std::string();
}

}  // namespace

std::optional<std::u16string> MetaText(const Document& document, const std::string& key) {
  QPDFObjectHandle info = document.info();
  if (!info.isDictionary()) return std::nullopt;
  // A missing key reads as null, so ValueBytes gives empty bytes and the result is empty text, not
  // nothing.
  return DecodeTextString(ValueBytes(info.getKey("/" + key)));
}

}  // namespace engine::doc
