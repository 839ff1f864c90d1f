// JPXDecode: JPEG 2000 codestreams and JP2 files through OpenJPEG, decoded at a reduced
// resolution when asked, into 8-bit interleaved colour rows and an optional alpha plane.
#ifndef ENGINE_IMAGE_JPX_DECODER_H_
#define ENGINE_IMAGE_JPX_DECODER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/sample_rows.h"

namespace engine::image {

// The colour space the data declares.
enum class JpxColor { kUnknown, kGray, kRgb, kCmyk };

class JpxDecoder {
 public:
  JpxDecoder();
  ~JpxDecoder();
  JpxDecoder(const JpxDecoder&) = delete;
  JpxDecoder& operator=(const JpxDecoder&) = delete;

  // Decodes `data` at a resolution reduced by about `reduction` per side (a power of two
  // is used, bounded by the data's resolution levels). With `palette_indices` a JP2 palette
  // (pclr) is not applied, so its indices come through as they are, for an Indexed colour
  // space that the image dictionary gives. False when the data cannot be decoded or would be
  // too large.
  bool Decode(const std::string& data, int reduction, bool palette_indices = false);

  int width() const { return width_; }
  int height() const { return height_; }
  // The number of components (alpha included) and which one is alpha (-1 for none).
  int components() const;
  int alpha_component() const { return alpha_; }
  JpxColor color() const { return color_; }
  // The reduction actually applied (a power of two).
  int reduction() const { return 1 << reduce_; }

  // Sends rows of the first `count` components, 8 bits each, interleaved, into `sink`.
  // `scale` maps each sample's precision onto 0..255; without it samples pass as they are
  // (clamped to 255), as palette indices must.
  void ColorRows(int count, bool scale, RowSink* sink) const;
  // Sends rows of one component, scaled to 8 bits, into `sink`.
  void ComponentRows(int component, RowSink* sink) const;

  struct Image;

 private:
  int Sample(int component, int x, int y, bool scale) const;

  std::unique_ptr<Image> image_;
  int width_ = 0;
  int height_ = 0;
  int alpha_ = -1;
  int reduce_ = 0;
  JpxColor color_ = JpxColor::kUnknown;
  bool ycc_ = false;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JPX_DECODER_H_
