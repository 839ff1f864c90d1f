// Image decoding: the entry point that picks the filter and builds the RGBA result.
#include "engine/image/image_decoder.h"

namespace engine::image {

std::shared_ptr<const DecodedImage> DecodeImage(doc::Document& document,
                                                const QPDFObjectHandle& image,
                                                const std::string* inline_data,
                                                const QPDFObjectHandle& resources,
                                                const DecodeOptions& options) {
  return nullptr;
}

}  // namespace engine::image
