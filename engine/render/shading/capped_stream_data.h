// Reading a stream's decoded data with a ceiling on its size, so that a small compressed
// stream cannot inflate into unbounded memory.
#ifndef ENGINE_RENDER_SHADING_CAPPED_STREAM_DATA_H_
#define ENGINE_RENDER_SHADING_CAPPED_STREAM_DATA_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::render {

// Decodes `stream` into `data`. False when it cannot be decoded completely or its data
// exceeds `max_bytes`; `data` then holds what was decoded before that (at most max_bytes).
bool ReadCappedStreamData(QPDFObjectHandle stream, size_t max_bytes, std::string* data);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_CAPPED_STREAM_DATA_H_
