// Decoded bytes of a content stream, with a cap on how much decoding may produce.
#ifndef ENGINE_PAGE_STREAM_DATA_H_
#define ENGINE_PAGE_STREAM_DATA_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::page {

// Decodes `stream` into `out`, at most `limit` bytes. When decoding fails part way (a
// truncated or corrupt stream) or the limit is reached, `out` keeps what was decoded
// before that point. A stream with filters that cannot be decoded yields nothing.
void ReadStreamData(QPDFObjectHandle stream, size_t limit, std::string* out);

}  // namespace engine::page

#endif  // ENGINE_PAGE_STREAM_DATA_H_
