// Reading an image's data: the generic filters (Flate, LZW, ASCIIHex, ASCII85, RunLength,
// with predictors) are decoded through qpdf; an image-specific last filter (DCT, JPX, CCITT
// fax, JBIG2) is reported with its parameters and its input left encoded.
#ifndef ENGINE_IMAGE_IMAGE_STREAM_H_
#define ENGINE_IMAGE_IMAGE_STREAM_H_

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace engine::doc {
class Document;
}

namespace engine::image {

enum class ImageFilter { kNone, kDct, kJpx, kCcitt, kJbig2 };

// The image-specific filter of an image (the last in its chain), with its DecodeParms
// dictionary (null when there is none). Fails (returns false) when the chain holds an
// image-specific filter anywhere but last, or an unknown filter.
bool FindImageFilter(const QPDFObjectHandle& dict, ImageFilter* filter, QPDFObjectHandle* params);

// Sends the image's data, with every generic filter decoded, into `out`. For an inline
// image `inline_data` holds the data and `image` the dictionary. At most `limit` bytes are
// taken; `out` may stop the transfer early by throwing once it has what it needs. Returns
// false when nothing could be read.
bool ReadImageStream(doc::Document& document, QPDFObjectHandle image,
                     const std::string* inline_data, size_t limit, Pipeline* out);

// Collects data from a pipeline into a string, failing the transfer (by throwing) beyond a
// limit.
class StringSink : public Pipeline {
 public:
  StringSink(std::string* out, size_t limit);
  void write(unsigned char const* data, size_t len) override;
  void finish() override {}

 private:
  std::string* out_;
  size_t limit_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_IMAGE_STREAM_H_
