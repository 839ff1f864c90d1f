// Decoding of image XObjects and inline images into straight RGBA pixels: every stream
// filter (qpdf's generic ones, DCT, JPX, CCITT fax, JBIG2), every bit depth and colour
// space, Decode arrays, stencil masks, colour-key masks, Mask streams and soft masks.
#ifndef ENGINE_IMAGE_IMAGE_DECODER_H_
#define ENGINE_IMAGE_IMAGE_DECODER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::doc {
class Document;
}

namespace engine::image {

// The largest number of pixels a decoded image may hold. Images larger than this are
// decoded reduced (keeping their aspect) so that they fit.
constexpr int64_t kMaxDecodedPixels = int64_t{1} << 25;
// The largest width or height an image dictionary may declare.
constexpr int kMaxImageDimension = 1 << 17;

struct DecodedImage {
  int width = 0;
  int height = 0;
  // width * height pixels of 4 bytes: red, green, blue, alpha; straight (not premultiplied)
  // alpha; rows from top to bottom, as the image's unit square maps (0,1) to the first row.
  std::vector<uint8_t> rgba;
  // An ImageMask stencil: only the alpha bytes count (coverage, 255 paints); the renderer
  // paints them with the current fill colour. The colour bytes are 0.
  bool is_stencil = false;
  // True when some alpha byte is below 255 (a mask, a soft mask or a stencil).
  bool has_alpha = false;
  // The alpha came from the image's own SMask or SMaskInData; per ISO 32000 it replaces the
  // graphics state's soft mask for this image.
  bool has_soft_mask = false;
  // The image dictionary's Interpolate flag.
  bool interpolate = false;
  // The size the image dictionary declares (before any reduction).
  int source_width = 0;
  int source_height = 0;

  // Memory the image holds, for cache accounting.
  size_t ByteSize() const { return sizeof(*this) + rgba.capacity(); }
};

struct DecodeOptions {
  // Downsampling hint: when positive, the image may be decoded reduced to about this size,
  // each axis by a whole factor of its own and never below the hint, for huge images drawn
  // small. 0 means full size.
  int max_width = 0;
  int max_height = 0;
};

// Decodes `image`: an image stream, or for an inline image its dictionary (abbreviations
// expanded) with the data in `inline_data`. `resources` resolves named colour spaces.
// Returns null when the image cannot be decoded (the renderer then skips it). Never throws.
std::shared_ptr<const DecodedImage> DecodeImage(doc::Document& document,
                                                const QPDFObjectHandle& image,
                                                const std::string* inline_data,
                                                const QPDFObjectHandle& resources,
                                                const DecodeOptions& options);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_IMAGE_DECODER_H_
