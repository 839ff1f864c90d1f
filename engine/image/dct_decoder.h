// DCTDecode: baseline and progressive JPEG through libjpeg-turbo, to 8-bit grey, RGB or
// CMYK rows, optionally scaled down by 2, 4 or 8 while decoding.
#ifndef ENGINE_IMAGE_DCT_DECODER_H_
#define ENGINE_IMAGE_DCT_DECODER_H_

#include <memory>
#include <string>

#include "engine/image/sample_rows.h"

namespace engine::image {

class DctDecoder {
 public:
  DctDecoder();
  ~DctDecoder();
  DctDecoder(const DctDecoder&) = delete;
  DctDecoder& operator=(const DctDecoder&) = delete;

  // Reads the header of `data` (which must outlive the decoder). `color_transform` is the
  // ColorTransform parameter (-1 when absent); `reduction` asks for an output that many
  // times smaller per side (1, 2, 4 or 8). False for data that is no usable JPEG.
  bool Start(const std::string& data, int color_transform, int reduction);
  // The output layout: 8 bits, 1, 3 or 4 components.
  const SampleFormat& format() const { return format_; }
  // The reduction Start chose (1, 2, 4 or 8).
  int reduction() const { return reduction_; }
  // Whether the data carries an Adobe APP14 marker (whose CMYK samples are inverted).
  bool adobe() const;
  // Decodes the rows into `sink`; on corrupt data what was decoded has been delivered.
  // False when no row could be decoded.
  bool ReadRows(RowSink* sink);

  // libjpeg's state; defined in the implementation.
  struct State;

 private:
  std::unique_ptr<State> state_;
  SampleFormat format_;
  int reduction_ = 1;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_DCT_DECODER_H_
