// Reading the decoded bytes of a stream that colour spaces and functions keep (samples,
// lookup tables, ICC profiles, calculator code), with a cap on how much is kept.
#ifndef ENGINE_COLOR_STREAM_BYTES_H_
#define ENGINE_COLOR_STREAM_BYTES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::color {

// The decoded data of `stream`, cut after `max_bytes`; decoding stops there. A stream that
// cannot be decoded gives what was decoded before the failure (often nothing).
std::string ReadStreamBytes(QPDFObjectHandle stream, size_t max_bytes);

}  // namespace engine::color

#endif  // ENGINE_COLOR_STREAM_BYTES_H_
