// The JBIG2 decoder: global segments and page segments (layout in decoder_inputs.h), then
// every row of the decoded page read out as PDF samples.
#include <cstddef>
#include <cstdint>

#include "engine/image/jbig2_decoder.h"
#include "fuzz/decoder_inputs.h"
#include "fuzz/row_checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Jbig2Input input = fuzz::ReadJbig2Input(data, size);
  engine::image::Jbig2Decoder decoder;
  if (!decoder.Decode(input.globals, input.data)) return 0;
  const engine::image::Jbig2Bitmap& page = decoder.page();
  fuzz::RowChecksum rows((page.width + 7) / 8);
  decoder.Rows(page.width, page.height, &rows);
  return 0;
}
