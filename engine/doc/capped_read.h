// Reading a stream's decoded data up to a cap, stopping the decoding at the cap.
#ifndef ENGINE_DOC_CAPPED_READ_H_
#define ENGINE_DOC_CAPPED_READ_H_

#include <qpdf/Constants.h>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::doc {

struct CappedData {
  // The first bytes of the decoded data, at most the cap; what was decoded before a
  // decoding error is kept.
  std::string bytes;
  // Every filter of the stream was decoded (false for data left encoded).
  bool filtered = false;
  // The data went on past the cap.
  bool overflowed = false;
  // The transfer ended without a decoding error (a stop at the cap is not one).
  bool complete = false;
};

// Decodes `stream`'s filters up to `level` and keeps at most `limit` bytes. In an encrypted
// document the data is decrypted whole first (its size is bounded by the file) and decoded
// in a scratch stream: qpdf's decryption does not survive a transfer stopped part way.
CappedData ReadCapped(QPDFObjectHandle stream, size_t limit, qpdf_stream_decode_level_e level);

}  // namespace engine::doc

#endif  // ENGINE_DOC_CAPPED_READ_H_
