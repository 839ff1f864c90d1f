// The layouts of the decoder fuzzers' inputs: each fuzzer reads its input with Read...,
// and the seed extractor writes inputs from real streams with Write..., so that the two
// always agree.
#ifndef FUZZ_DECODER_INPUTS_H_
#define FUZZ_DECODER_INPUTS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/image/ccitt_decoder.h"
#include "fuzz/input_reader.h"

namespace fuzz {

// JBIG2: the length of the global segments (32 bits), the global segments, then the
// page's segments.
struct Jbig2Input {
  std::string globals;
  std::string data;
};

inline Jbig2Input ReadJbig2Input(const uint8_t* bytes, size_t size) {
  InputReader in(bytes, size);
  Jbig2Input input;
  input.globals = in.Take(in.U32());
  input.data = in.Rest();
  return input;
}

inline std::string WriteJbig2Input(const Jbig2Input& input) {
  std::string out;
  PutU32(&out, static_cast<uint32_t>(input.globals.size()));
  return out + input.globals + input.data;
}

// CCITT fax: K (a signed byte), flags (1 EndOfLine, 2 EncodedByteAlign, 4 BlackIs1), the
// columns and the rows (16 bits each), then the data. The size is cut to what a fuzzer can
// decode quickly.
struct CcittInput {
  engine::image::CcittParams params;
  int rows = 0;
  std::string data;
};

constexpr int kCcittMaxColumns = 8192;
constexpr int kCcittMaxRows = 2048;

inline CcittInput ReadCcittInput(const uint8_t* bytes, size_t size) {
  InputReader in(bytes, size);
  CcittInput input;
  input.params.k = static_cast<int8_t>(in.Byte());
  const uint8_t flags = in.Byte();
  input.params.end_of_line = flags & 1;
  input.params.encoded_byte_align = flags & 2;
  input.params.black_is_1 = flags & 4;
  input.params.columns = std::clamp<int>(in.U16(), 1, kCcittMaxColumns);
  input.rows = std::clamp<int>(in.U16(), 1, kCcittMaxRows);
  input.data = in.Rest();
  return input;
}

inline std::string WriteCcittInput(const CcittInput& input) {
  std::string out;
  out.push_back(static_cast<char>(std::clamp(input.params.k, -128, 127)));
  out.push_back(static_cast<char>((input.params.end_of_line ? 1 : 0) |
                                  (input.params.encoded_byte_align ? 2 : 0) |
                                  (input.params.black_is_1 ? 4 : 0)));
  PutU16(&out, static_cast<uint32_t>(std::clamp(input.params.columns, 1, 0xFFFF)));
  PutU16(&out, static_cast<uint32_t>(std::clamp(input.rows, 1, 0xFFFF)));
  return out + input.data;
}

// PostScript calculator function: the input count and the output count (a byte each, 1 to
// 4 inputs, 1 to 8 outputs), then the program ("{ ... }").
struct PostScriptInput {
  int inputs = 1;
  int outputs = 1;
  std::string program;
};

inline PostScriptInput ReadPostScriptInput(const uint8_t* bytes, size_t size) {
  InputReader in(bytes, size);
  PostScriptInput input;
  input.inputs = 1 + in.Byte() % 4;
  input.outputs = 1 + in.Byte() % 8;
  input.program = in.Rest();
  return input;
}

inline std::string WritePostScriptInput(const PostScriptInput& input) {
  std::string out;
  out.push_back(static_cast<char>(std::clamp(input.inputs, 1, 4) - 1));
  out.push_back(static_cast<char>(std::clamp(input.outputs, 1, 8) - 1));
  return out + input.program;
}

}  // namespace fuzz

#endif  // FUZZ_DECODER_INPUTS_H_
