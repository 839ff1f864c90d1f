// JBIG2Decode: the embedded JBIG2 format of PDF (a page of segments, optionally preceded
// by global segments). Decodes page information, generic and refinement regions, symbol
// dictionaries and text regions coded arithmetically (with refinement and aggregation),
// pattern dictionaries and halftone regions, and end of stripe; Huffman-coded symbol
// dictionaries and text regions make the image undecodable.
#ifndef ENGINE_IMAGE_JBIG2_DECODER_H_
#define ENGINE_IMAGE_JBIG2_DECODER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/jbig2_arithmetic.h"
#include "engine/image/sample_rows.h"

namespace engine::image {

// A bilevel bitmap, one byte per pixel (1 = black).
struct Jbig2Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Jbig2Bitmap() = default;
  Jbig2Bitmap(int w, int h, uint8_t value = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, value) {}
  int Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * width + x];
  }
  // Combines `other` into this bitmap at (x, y) with a JBIG2 combination operator
  // (0 or, 1 and, 2 xor, 3 xnor, 4 replace).
  void Compose(const Jbig2Bitmap& other, int x, int y, int op);
};

// The arithmetic decoders of text region decoding, kept together because a symbol
// dictionary shares them across its symbols (and may retain them for the next one).
struct TextDecoders {
  IntegerDecoder dh, dw, ex, ai, dt, fs, ds, it, ri, rdw, rdh, rdx, rdy;
  std::shared_ptr<SymbolIdDecoder> id;
  std::vector<MqContext> generic;
  std::vector<MqContext> refine;

  void SetCodeLength(int length) {
    if (!id || id->code_length() != length) id = std::make_shared<SymbolIdDecoder>(length);
  }
};

class Jbig2Decoder {
 public:
  Jbig2Decoder();
  ~Jbig2Decoder();

  // Decodes the page from `globals` (may be empty) then `data`. False when no page could
  // be decoded.
  bool Decode(const std::string& globals, const std::string& data);

  const Jbig2Bitmap& page() const { return page_; }

  // Sends the page's rows as PDF samples (1 bit, 0 = black) of `width` pixels into `sink`,
  // at most `rows` of them.
  int Rows(int width, int rows, RowSink* sink) const;

 private:
  struct Segment;
  bool ParseSegments(const uint8_t* data, size_t size);
  bool HandleSegment(const Segment& segment, const uint8_t* data, size_t size);
  bool PageInformation(const uint8_t* data, size_t size);
  bool GenericRegion(const Segment& segment, const uint8_t* data, size_t size);
  bool SymbolDictionary(const Segment& segment, const uint8_t* data, size_t size);
  bool TextRegion(const Segment& segment, const uint8_t* data, size_t size);
  bool RefinementRegion(const Segment& segment, const uint8_t* data, size_t size);
  bool PatternDictionary(const Segment& segment, const uint8_t* data, size_t size);
  bool HalftoneRegion(const Segment& segment, const uint8_t* data, size_t size);
  void PlaceRegion(const Jbig2Bitmap& region, int x, int y, int op);

  Jbig2Bitmap page_;
  bool have_page_ = false;
  bool page_striped_ = false;
  int page_default_ = 0;
  // Exported symbols of symbol dictionary segments, by segment number.
  std::map<uint32_t, std::vector<std::shared_ptr<const Jbig2Bitmap>>> symbols_;
  size_t symbol_pixels_ = 0;
  // Patterns of pattern dictionary segments, by segment number.
  std::map<uint32_t, std::vector<std::shared_ptr<const Jbig2Bitmap>>> patterns_;
  // Intermediate regions, by segment number, for refinement.
  std::map<uint32_t, Jbig2Bitmap> regions_;
  // Arithmetic decoder states that symbol dictionaries retained, by segment number.
  std::map<uint32_t, TextDecoders> retained_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_DECODER_H_
