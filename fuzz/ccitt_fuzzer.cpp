// The CCITT fax decoder (Group 3 one- and two-dimensional, Group 4) over parameters and data
// from the input (layout in decoder_inputs.h).
#include <cstddef>
#include <cstdint>

#include "engine/image/ccitt_decoder.h"
#include "fuzz/decoder_inputs.h"
#include "fuzz/row_checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::CcittInput input = fuzz::ReadCcittInput(data, size);
  engine::image::CcittDecoder decoder(reinterpret_cast<const uint8_t*>(input.data.data()),
                                      input.data.size(), input.params);
  fuzz::RowChecksum rows((input.params.columns + 7) / 8);
  decoder.Decode(input.params.columns, input.rows, &rows);
  return 0;
}
