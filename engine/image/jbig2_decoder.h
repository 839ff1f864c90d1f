// JBIG2Decode: the embedded JBIG2 format of PDF (a page of segments, optionally preceded
// by global segments). Decodes page information, generic and refinement regions, symbol
// dictionaries and text regions (arithmetic or Huffman coded, with refinement and
// aggregation) with the tables of table segments, pattern dictionaries and halftone
// regions, and end of stripe.
#ifndef ENGINE_IMAGE_JBIG2_DECODER_H_
#define ENGINE_IMAGE_JBIG2_DECODER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/jbig2_bitmap.h"
#include "engine/image/jbig2_huffman.h"
#include "engine/image/jbig2_segment_reader.h"
#include "engine/image/jbig2_symbol_coder.h"
#include "engine/image/sample_rows.h"

namespace engine::image {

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
  bool GenericRegion(const Segment& segment, const Jbig2RegionInfo& info, Jbig2Reader* reader);
  bool SymbolDictionary(const Segment& segment, const uint8_t* data, size_t size);
  bool TextRegion(const Segment& segment, const Jbig2RegionInfo& info, Jbig2Reader* reader);
  bool RefinementRegion(const Segment& segment, const Jbig2RegionInfo& info, Jbig2Reader* reader);
  bool PatternDictionary(const Segment& segment, const uint8_t* data, size_t size);
  bool HalftoneRegion(const Segment& segment, const Jbig2RegionInfo& info, Jbig2Reader* reader);
  bool Tables(const Segment& segment, const uint8_t* data, size_t size);
  // The page with its pixels, each set to the page's default pixel where no region has
  // been drawn yet.
  Jbig2Bitmap& PagePixels();
  // Extends a striped page of still unknown height to `height` rows.
  void GrowPage(int64_t height);
  void PlaceRegion(Jbig2Bitmap region, int x, int y, int op);
  // Keeps an intermediate region for refinement, or draws an immediate one on the page.
  void FinishRegion(const Segment& segment, Jbig2Bitmap region, int x, int y, int op);
  // The symbols that the symbol dictionaries `segment` refers to export, in order; false
  // when there are too many.
  bool ReferredSymbols(const Segment& segment,
                       std::vector<std::shared_ptr<const Jbig2Bitmap>>* symbols) const;
  // The tables of the table segments `segment` refers to, in order.
  std::vector<const HuffmanTable*> ReferredTables(const Segment& segment) const;

  // Without pixels until a region is drawn or the page is read (PagePixels).
  Jbig2Bitmap page_;
  bool have_page_ = false;
  bool page_striped_ = false;
  int page_default_ = 0;
  // Whether a region has been drawn on the page since its page information.
  bool page_drawn_ = false;
  // Exported symbols of symbol dictionary segments, by segment number.
  std::map<uint32_t, std::vector<std::shared_ptr<const Jbig2Bitmap>>> symbols_;
  size_t symbol_pixels_ = 0;
  // Pixels of the regions decoded so far.
  int64_t region_pixels_ = 0;
  // Patterns of pattern dictionary segments, by segment number.
  std::map<uint32_t, std::vector<std::shared_ptr<const Jbig2Bitmap>>> patterns_;
  // Intermediate regions, by segment number, for refinement.
  std::map<uint32_t, Jbig2Bitmap> regions_;
  // Arithmetic decoder states that symbol dictionaries retained, by segment number.
  std::map<uint32_t, TextDecoders> retained_;
  // Huffman tables of table segments, by segment number.
  std::map<uint32_t, std::unique_ptr<HuffmanTable>> tables_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_DECODER_H_
