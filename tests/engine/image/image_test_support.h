// Helpers for image tests: a document over an empty qpdf store with image streams made in
// it, and pixel access on decoded images.
#ifndef TESTS_ENGINE_IMAGE_IMAGE_TEST_SUPPORT_H_
#define TESTS_ENGINE_IMAGE_IMAGE_TEST_SUPPORT_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/image/image_decoder.h"

namespace engine::image {

// Packs a string of '0' and '1' (other characters are ignored) into bytes, zero padded.
inline std::string Bits(const std::string& text) {
  std::string out;
  int count = 0;
  unsigned char byte = 0;
  for (char ch : text) {
    if (ch != '0' && ch != '1') continue;
    byte = static_cast<unsigned char>((byte << 1) | (ch == '1'));
    if (++count == 8) {
      out.push_back(static_cast<char>(byte));
      count = 0;
      byte = 0;
    }
  }
  if (count > 0) out.push_back(static_cast<char>(byte << (8 - count)));
  return out;
}

class ImageFixture {
 public:
  ImageFixture() {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    qpdf->emptyPDF();
    document_ =
        std::make_unique<doc::Document>(std::move(qpdf), std::vector<QPDFObjectHandle>{}, true);
  }

  doc::Document& document() { return *document_; }

  // An indirect stream with the dictionary entries `dict` (PDF source without << >>) and
  // the raw (still encoded) data.
  QPDFObjectHandle Stream(const std::string& dict, const std::string& data) {
    QPDFObjectHandle stream = document_->qpdf().newStream(data);
    QPDFObjectHandle entries = QPDFObjectHandle::parse("<<" + dict + ">>");
    for (const std::string& key : entries.getKeys()) {
      stream.getDict().replaceKey(key, entries.getKey(key));
    }
    return stream;
  }

  std::shared_ptr<const DecodedImage> Decode(const QPDFObjectHandle& image,
                                             DecodeOptions options = {}) {
    return DecodeImage(*document_, image, nullptr, QPDFObjectHandle::newDictionary(), options);
  }

 private:
  std::unique_ptr<doc::Document> document_;
};

// The pixel at (x, y) as 0xRRGGBBAA.
inline uint32_t Pixel(const DecodedImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// One row of grey levels (the red channel) of an opaque grey image.
inline std::vector<int> GreyRow(const DecodedImage& image, int y) {
  std::vector<int> row;
  for (int x = 0; x < image.width; ++x)
    row.push_back(image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]);
  return row;
}

inline std::vector<int> AlphaRow(const DecodedImage& image, int y) {
  std::vector<int> row;
  for (int x = 0; x < image.width; ++x)
    row.push_back(image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3]);
  return row;
}

}  // namespace engine::image

#endif  // TESTS_ENGINE_IMAGE_IMAGE_TEST_SUPPORT_H_
