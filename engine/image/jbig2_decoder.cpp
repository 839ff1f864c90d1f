// JBIG2 decoding (ITU-T T.88): the segment headers and the handling of each segment type.
#include "engine/image/jbig2_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/image/jbig2_arithmetic.h"
#include "engine/image/jbig2_generic.h"
#include "engine/image/jbig2_segment_reader.h"
#include "engine/image/jbig2_text.h"

namespace engine::image {
namespace {

// Segment type numbers as they appear in the low six bits of a segment header's flags.
// HandleSegment rejects every type not listed here, which ends the parse.
enum SegmentType {
  kSymbolDictionary = 0,
  kIntermediateTextRegion = 4,
  kImmediateTextRegion = 6,
  kImmediateLosslessTextRegion = 7,
  kPatternDictionary = 16,
  kIntermediateHalftoneRegion = 20,
  kImmediateHalftoneRegion = 22,
  kImmediateLosslessHalftoneRegion = 23,
  kIntermediateGenericRegion = 36,
  kImmediateGenericRegion = 38,
  kImmediateLosslessGenericRegion = 39,
  kIntermediateRefinementRegion = 40,
  kImmediateRefinementRegion = 42,
  kImmediateLosslessRefinementRegion = 43,
  kPageInformation = 48,
  kEndOfPage = 49,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kProfiles = 52,
  kTables = 53,
  kExtension = 62,
};

// Reads `count` signed adaptive pixel offsets into `at`.
template <typename T>
bool ReadAdaptivePixels(Jbig2Reader* reader, int count, T* at) {
  // Each offset is one signed byte. The length is checked before any byte is read: template 0
  // takes eight bytes, the others two, and refinement template 0 takes four.
  if (!reader->Has(count)) return false;
  for (int i = 0; i < count; ++i) at[i] = static_cast<T>(reader->S8());
  return true;
}

// A Huffman table selection field of a segment's flags: the standard table each of its
// values selects, kUserTable for the next table segment referred to, 0 where not allowed.
constexpr int kUserTable = -1;
// The table a field selects is `tables[(flags >> shift) & mask]`. For kDs, flag bits 2–3 equal to
// 2 select standard table 10, and equal to 3 select the next user table.
struct TableField {
  Jbig2Value kind;
  int shift;
  int mask;
  int tables[4];
};

// The fields in the order in which they take the user tables.
const TableField kDictionaryTables[] = {
    {Jbig2Value::kDh, 2, 3, {4, 5, 0, kUserTable}},
    {Jbig2Value::kDw, 4, 3, {2, 3, 0, kUserTable}},
    {Jbig2Value::kBmSize, 6, 1, {1, kUserTable}},
    {Jbig2Value::kAggInst, 7, 1, {1, kUserTable}},
};
const TableField kTextTables[] = {
    {Jbig2Value::kFs, 0, 3, {6, 7, 0, kUserTable}},
    {Jbig2Value::kDs, 2, 3, {8, 9, 10, kUserTable}},
    {Jbig2Value::kDt, 4, 3, {11, 12, 13, kUserTable}},
    {Jbig2Value::kRdw, 6, 3, {14, 15, 0, kUserTable}},
    {Jbig2Value::kRdh, 8, 3, {14, 15, 0, kUserTable}},
    {Jbig2Value::kRdx, 10, 3, {14, 15, 0, kUserTable}},
    {Jbig2Value::kRdy, 12, 3, {14, 15, 0, kUserTable}},
    {Jbig2Value::kRsize, 14, 1, {1, kUserTable}},
};

// User tables are taken in the order of the fields. If both kDh and kBmSize select a user table,
// kDh gets the first referred table and kBmSize the second. A zero entry, or running out of user
// tables, fails.
template <size_t N>
bool SelectTables(uint16_t flags, const TableField (&fields)[N],
                  const std::vector<const HuffmanTable*>& user_tables, HuffmanSymbolCoder* coder) {
  size_t next_user = 0;
  for (const TableField& field : fields) {
    const int number = field.tables[(flags >> field.shift) & field.mask];
    if (number == 0) return false;
    if (number == kUserTable) {
      if (next_user >= user_tables.size()) return false;
      coder->SetTable(field.kind, user_tables[next_user++]);
    } else {
      coder->SetTable(field.kind, &StandardHuffmanTable(number));
    }
  }
  return true;
}

// Decodes a refined or aggregate dictionary symbol of `width` x `height` from the symbols
// before it: one instance refines a known symbol, more are placed as a text region.
bool DecodeAggregate(int width, int height, const RefineParams& refine,
                     const std::vector<std::shared_ptr<const Jbig2Bitmap>>& known,
                     SymbolCoder* coder, Jbig2Bitmap* symbol) {
  // The instance count must be at least 1 and must fit in 32 bits. One instance means refinement
  // of a single known symbol; more instances are decoded as a refined text region of the symbol's
  // size.
  int64_t instances = 0;
  if (!coder->DecodeValue(Jbig2Value::kAggInst, &instances) || instances < 1 ||
      instances > UINT32_MAX) {
    return false;
  }
  if (instances == 1) {
    uint32_t id = 0;
    int64_t dx = 0;
    int64_t dy = 0;
    // The ID must index the symbols known so far. The refinement offsets are bounded by
    // kJbig2MaxDimension so that the int casts below keep their values.
    if (!coder->DecodeId(&id) || id >= known.size() || !coder->DecodeValue(Jbig2Value::kRdx, &dx) ||
        !coder->DecodeValue(Jbig2Value::kRdy, &dy) || std::llabs(dx) > kJbig2MaxDimension ||
        std::llabs(dy) > kJbig2MaxDimension) {
      return false;
    }
    return coder->Refine(width, height, refine, *known[id], static_cast<int>(dx),
                         static_cast<int>(dy), symbol);
  }
  TextParams text;
  text.width = width;
  text.height = height;
  text.instances = static_cast<uint32_t>(instances);
  text.refine = true;
  text.refine_params = refine;
  return DecodeText(text, known, coder, symbol);
}

// Decodes the bitmap that a Huffman-coded height class shares, uncompressed or MMR coded,
// and cuts it into the class's symbols of `widths`.
bool DecodeCollectiveBitmap(const std::vector<int>& widths, int height, SymbolCoder* coder,
                            Jbig2BitReader* bits,
                            std::vector<std::shared_ptr<const Jbig2Bitmap>>* symbols) {
  // A size of 0 means uncompressed rows; any other size is the byte length of MMR data. The bit
  // reader is aligned first because the bitmap starts on a byte boundary.
  int64_t size = 0;
  if (!coder->DecodeValue(Jbig2Value::kBmSize, &size) || size < 0) return false;
  bits->Align();
  int64_t total_width = 0;
  for (int width : widths) total_width += width;
  if (total_width > kJbig2MaxPagePixels) return false;
  Jbig2Bitmap collective;
  if (size == 0) {
    // Uncompressed, each row padded to a byte.
    const size_t stride = static_cast<size_t>(total_width + 7) / 8;
    size = static_cast<int64_t>(stride * height);
    if (static_cast<uint64_t>(size) > bits->bytes_left()) return false;
    collective = Jbig2Bitmap(static_cast<int>(total_width), height);
    const uint8_t* in = bits->bytes();
    for (int y = 0; y < height; ++y) {
      uint8_t* row = collective.Row(y);
      for (int x = 0; x < collective.width; ++x) {
        // Pixels are packed with the first pixel in the most significant bit of each byte.
        row[x] = (in[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
      }
    }
  } else {
    if (static_cast<uint64_t>(size) > bits->bytes_left()) return false;
    collective = DecodeGenericMmr(static_cast<int>(total_width), height, bits->bytes(),
                                  static_cast<size_t>(size));
  }
  // The bitmap's bytes are skipped so that the next Huffman value is read from just after them.
  if (!bits->SkipBytes(static_cast<size_t>(size))) return false;
  int x = 0;
  for (int width : widths) {
    Jbig2Bitmap symbol(width, height);
    // Composing with replace at -x copies the collective's columns [x, x + width) into the symbol.
    // With widths 3 and 5, the second symbol takes columns 3 to 7.
    symbol.Compose(collective, -x, 0, 4);
    symbols->push_back(std::make_shared<const Jbig2Bitmap>(std::move(symbol)));
    x += width;
  }
  return true;
}

}  // namespace

// A parsed segment header. `unknown_length` is set when the header gave 0xFFFFFFFF and the length
// was found by scanning for the end marker.
struct Jbig2Decoder::Segment {
  uint32_t number = 0;
  int type = 0;
  std::vector<uint32_t> referred;
  uint32_t length = 0;
  bool unknown_length = false;
};

Jbig2Decoder::Jbig2Decoder() = default;
Jbig2Decoder::~Jbig2Decoder() = default;

// Globals are parsed first so that the dictionaries and tables they define can be found by segment
// number from the page data; their own result is ignored. The page must exist and have rows, and
// PagePixels then allocates the pixels even when no region drew on it.
bool Jbig2Decoder::Decode(const std::string& globals, const std::string& data) {
  if (!globals.empty()) {
    ParseSegments(reinterpret_cast<const uint8_t*>(globals.data()), globals.size());
  }
  bool ok = ParseSegments(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (!ok || !have_page_ || page_.height <= 0) return false;
  PagePixels();
  return true;
}

bool Jbig2Decoder::ParseSegments(const uint8_t* data, size_t size) {
  Jbig2Reader reader(data, size);
  // Eleven bytes is the smallest header: number 4, flags 1, referred-to byte 1, page association
  // 1, length 4.
  while (reader.Has(11)) {
    Segment segment;
    segment.number = reader.U32();
    uint8_t flags = reader.U8();
    segment.type = flags & 63;
    bool long_page = (flags & 64) != 0;
    uint8_t referred_byte = reader.U8();
    uint32_t referred_count = referred_byte >> 5;
    // A count of 7 marks the long form: a 29-bit count over four bytes, followed by one retention
    // bit per referred segment plus one, rounded up to bytes. Counts 5 and 6 are invalid.
    if (referred_count == 7) {
      referred_count = ((referred_byte & 0x1F) << 24) | (reader.U8() << 16) | reader.U16();
      referred_count &= 0x1FFFFFFF;
      if (referred_count > 1024) return false;
      reader.Skip((referred_count + 8) / 8);
    } else if (referred_count > 4) {
      return false;
    }
    // The size of each referred-to number depends on this segment's own number: up to 256 takes 1
    // byte, up to 65536 takes 2, otherwise 4.
    const int referred_size = segment.number <= 256 ? 1 : segment.number <= 65536 ? 2 : 4;
    for (uint32_t i = 0; i < referred_count; ++i) {
      segment.referred.push_back(referred_size == 1   ? reader.U8()
                                 : referred_size == 2 ? reader.U16()
                                                      : reader.U32());
    }
    // Flag bit 6 widens the page association field from 1 byte to 4.
    reader.Skip(long_page ? 4 : 1);
    if (!reader.Has(4)) return false;
    segment.length = reader.U32();
    if (segment.length == 0xFFFFFFFF) {
      // Only an immediate generic region may leave its length open: it ends at its end
      // marker (0xFFAC arithmetic, 0x0000 MMR) plus a row count.
      if (segment.type != kImmediateGenericRegion || !reader.Has(18)) return false;
      // Byte 17 is the generic region's flags, after the 17-byte region information field; its bit
      // 0 chooses MMR.
      const bool mmr = (reader.here()[17] & 1) != 0;
      const uint8_t first = mmr ? 0x00 : 0xFF;
      const uint8_t second = mmr ? 0x00 : 0xAC;
      size_t end = 0;
      for (size_t i = 18; i + 1 < reader.left(); ++i) {
        if (reader.here()[i] == first && reader.here()[i + 1] == second) {
          // The length runs through the 2 marker bytes and the 4-byte row count: a marker found at
          // offset 100 gives a length of 106.
          end = i + 6;
          break;
        }
      }
      if (end == 0 || end > reader.left()) return false;
      segment.length = static_cast<uint32_t>(end);
      segment.unknown_length = true;
    }
    if (!reader.Has(segment.length)) {
      // Damaged data: decode what there is of the last segment.
      segment.length = static_cast<uint32_t>(reader.left());
    }
    const uint8_t* body = reader.here();
    reader.Skip(segment.length);
    // Segments after an end-of-file segment are ignored.
    if (segment.type == kEndOfFile) break;
    // Any handler that fails ends the whole parse with failure.
    if (!HandleSegment(segment, body, segment.length)) return false;
  }
  return true;
}

bool Jbig2Decoder::HandleSegment(const Segment& segment, const uint8_t* data, size_t size) {
  // Region types only pick a handler here; the code after the switch reads the shared region
  // information field and then calls the handler.
  bool (Jbig2Decoder::*region)(const Segment&, const Jbig2RegionInfo&, Jbig2Reader*) = nullptr;
  switch (segment.type) {
    case kPageInformation:
      return PageInformation(data, size);
    case kIntermediateGenericRegion:
    case kImmediateGenericRegion:
    case kImmediateLosslessGenericRegion:
      region = &Jbig2Decoder::GenericRegion;
      break;
    case kPatternDictionary:
      return PatternDictionary(segment, data, size);
    case kIntermediateHalftoneRegion:
    case kImmediateHalftoneRegion:
    case kImmediateLosslessHalftoneRegion:
      region = &Jbig2Decoder::HalftoneRegion;
      break;
    case kIntermediateRefinementRegion:
    case kImmediateRefinementRegion:
    case kImmediateLosslessRefinementRegion:
      region = &Jbig2Decoder::RefinementRegion;
      break;
    case kSymbolDictionary:
      return SymbolDictionary(segment, data, size);
    case kIntermediateTextRegion:
    case kImmediateTextRegion:
    case kImmediateLosslessTextRegion:
      region = &Jbig2Decoder::TextRegion;
      break;
    case kEndOfStripe: {
      Jbig2Reader reader(data, size);
      if (!have_page_ || !reader.Has(4)) return false;
      // The end row is inclusive, so end row 99 grows a striped page to 100 rows.
      if (page_striped_) GrowPage(static_cast<int64_t>(reader.U32()) + 1);
      return true;
    }
    case kTables:
      return Tables(segment, data, size);
    case kEndOfPage:
    case kProfiles:
    case kExtension:
      return true;
    default:
      return false;
  }
  // Every region segment draws on the page and starts with its information field.
  Jbig2Reader reader(data, size);
  Jbig2RegionInfo info;
  if (!have_page_ || !ReadRegionInfo(&reader, &info)) return false;
  // Counted across every region of the image, globals included, and checked before the region is
  // decoded.
  region_pixels_ += static_cast<int64_t>(info.width) * info.height;
  return region_pixels_ <= kJbig2MaxRegionPixels && (this->*region)(segment, info, &reader);
}

// The 19 bytes are width 4, height 4, two resolutions 4 each (skipped), flags 1 and striping 2.
// Flag bit 2 is the default pixel.
bool Jbig2Decoder::PageInformation(const uint8_t* data, size_t size) {
  Jbig2Reader reader(data, size);
  if (!reader.Has(19)) return false;
  uint32_t width = reader.U32();
  uint32_t height = reader.U32();
  reader.Skip(8);
  uint8_t flags = reader.U8();
  page_default_ = (flags >> 2) & 1;
  // A height of 0xFFFFFFFF means the height is unknown: the page starts with no rows and grows
  // through end-of-stripe segments and the regions placed on it.
  page_striped_ = height == 0xFFFFFFFF;
  if (page_striped_) height = 0;
  if (width == 0 || width > static_cast<uint32_t>(kJbig2MaxDimension) ||
      height > static_cast<uint32_t>(kJbig2MaxDimension) ||
      static_cast<int64_t>(width) * height > kJbig2MaxPagePixels) {
    return false;
  }
  // The pixels come later (PagePixels): a first region covering the page becomes them.
  page_ = Jbig2Bitmap();
  page_.width = static_cast<int>(width);
  page_.height = static_cast<int>(height);
  have_page_ = true;
  page_drawn_ = false;
  return true;
}

// Allocates the pixels filled with the default pixel whenever their count does not match the page
// size, which on first use means that nothing has been drawn yet.
Jbig2Bitmap& Jbig2Decoder::PagePixels() {
  const size_t size = static_cast<size_t>(page_.width) * page_.height;
  if (page_.pixels.size() != size) page_.pixels.assign(size, static_cast<uint8_t>(page_default_));
  return page_;
}

void Jbig2Decoder::GrowPage(int64_t height) {
  // Only grows, and silently stays the same when the new size would pass kJbig2MaxPagePixels.
  // PagePixels runs before the height changes, so existing rows keep their pixels and the new rows
  // take the default.
  if (height > page_.height && height * page_.width <= kJbig2MaxPagePixels) {
    PagePixels().pixels.resize(static_cast<size_t>(height) * page_.width,
                               static_cast<uint8_t>(page_default_));
    page_.height = static_cast<int>(height);
  }
}

void Jbig2Decoder::PlaceRegion(Jbig2Bitmap region, int x, int y, int op) {
  if (page_striped_) GrowPage(static_cast<int64_t>(y) + region.height);
  // The first region often covers the whole page. Where the operator combines it with the
  // page's default pixel to itself (or, and, xor, xnor, replace), it becomes the page: no
  // pass combining it is needed.
  const bool unchanged_by_default = op == 0 || op == 2   ? page_default_ == 0
                                    : op == 1 || op == 3 ? page_default_ == 1
                                                         : true;
  // The move applies only to the first region, at the origin, with exactly the page's size. Or or
  // xor on a default of 0, and and xnor on a default of 1, each leave the region unchanged, and
  // replace always does. Later regions are combined pixel by pixel.
  if (!page_drawn_ && unchanged_by_default && x == 0 && y == 0 && region.width == page_.width &&
      region.height == page_.height) {
    page_ = std::move(region);
  } else {
    PagePixels().Compose(region, x, y, op);
  }
  page_drawn_ = true;
}

void Jbig2Decoder::FinishRegion(const Segment& segment, Jbig2Bitmap region, int x, int y, int op) {
  switch (segment.type) {
    case kIntermediateTextRegion:
    case kIntermediateHalftoneRegion:
    case kIntermediateGenericRegion:
    case kIntermediateRefinementRegion:
      // Intermediate results are kept by segment number for a refinement region to refer to,
      // replacing any earlier region with that number; they never reach the page directly.
      regions_[segment.number] = std::move(region);
      break;
    default:
      PlaceRegion(std::move(region), x, y, op);
      break;
  }
}

// Concatenates the exported symbols of the referred dictionaries in referral order, which fixes
// the symbol IDs. References to other segment kinds are skipped. The shared pointers let several
// dictionaries and regions use the same bitmaps.
bool Jbig2Decoder::ReferredSymbols(const Segment& segment,
                                   std::vector<std::shared_ptr<const Jbig2Bitmap>>* symbols) const {
  symbols->clear();
  for (uint32_t referred : segment.referred) {
    auto found = symbols_.find(referred);
    if (found == symbols_.end()) continue;
    // Written as a subtraction so the running total cannot overflow.
    if (found->second.size() > kJbig2MaxSymbols - symbols->size()) return false;
    symbols->insert(symbols->end(), found->second.begin(), found->second.end());
  }
  return true;
}

// Referral order matters: SelectTables hands these tables out one by one.
std::vector<const HuffmanTable*> Jbig2Decoder::ReferredTables(const Segment& segment) const {
  std::vector<const HuffmanTable*> tables;
  for (uint32_t referred : segment.referred) {
    auto found = tables_.find(referred);
    if (found != tables_.end()) tables.push_back(found->second.get());
  }
  return tables;
}

bool Jbig2Decoder::Tables(const Segment& segment, const uint8_t* data, size_t size) {
  std::unique_ptr<HuffmanTable> table = ParseHuffmanTable(data, size);
  if (!table) return false;
  tables_[segment.number] = std::move(table);
  return true;
}

bool Jbig2Decoder::GenericRegion(const Segment& segment, const Jbig2RegionInfo& info,
                                 Jbig2Reader* reader) {
  // Flag bit 0 is MMR, bits 1–2 the template and bit 3 typical prediction. Adaptive offsets are
  // present only for arithmetic coding.
  if (!reader->Has(1)) return false;
  uint8_t flags = reader->U8();
  const bool mmr = flags & 1;
  GenericParams params;
  params.width = info.width;
  params.height = info.height;
  params.template_number = (flags >> 1) & 3;
  params.typical_prediction = (flags >> 3) & 1;
  if (!mmr && !ReadAdaptivePixels(reader, params.template_number == 0 ? 8 : 2, params.at)) {
    return false;
  }
  size_t length = reader->left();
  const uint8_t* end = reader->here() + length;
  // A region whose length was found by scanning ends with the marker and a row count. The count
  // shrinks the height only when it is positive and smaller than the declared height, and those
  // six bytes are not passed to the decoder.
  if (segment.unknown_length && length >= 6 && end[-6] == (mmr ? 0x00 : 0xFF) &&
      end[-5] == (mmr ? 0x00 : 0xAC)) {
    // A region of unknown height ends with its row count.
    uint32_t rows = (uint32_t{end[-4]} << 24) | (end[-3] << 16) | (end[-2] << 8) | end[-1];
    if (rows > 0 && rows < static_cast<uint32_t>(params.height)) {
      params.height = static_cast<int>(rows);
    }
    length -= 6;
  }
  if (segment.type != kIntermediateGenericRegion && !page_striped_) {
    // An immediate region shows only where it meets the page: one wholly off the page is
    // not decoded, and one reaching below it only down to the page's bottom edge (rows
    // further down change nothing above them).
    const int64_t x = info.x;
    const int64_t y = info.y;
    if (x >= page_.width || x + params.width <= 0 || y >= page_.height || y + params.height <= 0) {
      return true;
    }
    // With page height 100, y = 90 and a region height of 50, only 10 rows are decoded.
    // region_pixels_ has already counted the full declared size.
    params.height = static_cast<int>(std::min<int64_t>(params.height, page_.height - y));
  }
  Jbig2Bitmap region;
  if (mmr) {
    region = DecodeGenericMmr(params.width, params.height, reader->here(), length);
  } else {
    // Each generic region starts with fresh contexts and its own decoder over the rest of the
    // segment.
    MqDecoder decoder(reader->here(), length);
    std::vector<MqContext> contexts;
    region = DecodeGenericArithmetic(params, &decoder, &contexts);
  }
  FinishRegion(segment, std::move(region), info.x, info.y, info.op);
  return true;
}

bool Jbig2Decoder::SymbolDictionary(const Segment& segment, const uint8_t* data, size_t size) {
  Jbig2Reader reader(data, size);
  if (!reader.Has(2)) return false;
  const uint16_t flags = reader.U16();
  // Flag bit 0 is Huffman, bit 1 refinement/aggregate, bits 8 and 9 the context used and retained,
  // bits 10–11 the generic template and bit 12 the refinement template.
  const bool huffman = flags & 1;
  const bool refine_aggregate = (flags >> 1) & 1;
  const bool context_used = (flags >> 8) & 1;
  const bool context_retained = (flags >> 9) & 1;
  GenericParams params;
  params.template_number = (flags >> 10) & 3;
  RefineParams refine;
  refine.template_number = (flags >> 12) & 1;
  if (!huffman && !ReadAdaptivePixels(&reader, params.template_number == 0 ? 8 : 2, params.at)) {
    return false;
  }
  if (refine_aggregate && refine.template_number == 0 &&
      !ReadAdaptivePixels(&reader, 4, refine.at)) {
    return false;
  }
  if (!reader.Has(8)) return false;
  const uint32_t exported_count = reader.U32();
  const uint32_t new_count = reader.U32();
  if (new_count > kJbig2MaxSymbols || exported_count > kJbig2MaxSymbols) return false;

  std::vector<std::shared_ptr<const Jbig2Bitmap>> all;
  // The input symbols from referred dictionaries come first, so the new symbols' IDs follow
  // theirs.
  if (!ReferredSymbols(segment, &all) || all.size() + new_count > kJbig2MaxSymbols) return false;
  int code_length = 0;
  while ((size_t{1} << code_length) < all.size() + new_count) ++code_length;

  // Both decoders are built over the same bytes; only the one that `huffman` selects is used.
  MqDecoder decoder(reader.here(), reader.left());
  TextDecoders decoders;
  Jbig2BitReader bits(reader.here(), reader.left());
  HuffmanSymbolCoder huffman_coder(&bits);
  ArithmeticSymbolCoder arithmetic_coder(&decoder, &decoders);
  SymbolCoder* coder = &arithmetic_coder;
  if (huffman) {
    if (!SelectTables(flags, kDictionaryTables, ReferredTables(segment), &huffman_coder)) {
      return false;
    }
    // Aggregates are coded as text regions with fixed tables and plain symbol IDs.
    const std::pair<Jbig2Value, int> kFixed[] = {
        {Jbig2Value::kEx, 1},   {Jbig2Value::kDt, 11},  {Jbig2Value::kFs, 6},
        {Jbig2Value::kDs, 8},   {Jbig2Value::kRdw, 15}, {Jbig2Value::kRdh, 15},
        {Jbig2Value::kRdx, 15}, {Jbig2Value::kRdy, 15}, {Jbig2Value::kRsize, 1}};
    for (const auto& [kind, number] : kFixed) {
      huffman_coder.SetTable(kind, &StandardHuffmanTable(number));
    }
    huffman_coder.SetIdCoding(nullptr, code_length);
    coder = &huffman_coder;
  } else {
    // The last referred segment that is a known dictionary decides; if it kept no contexts,
    // nothing carries over.
    if (context_used) {
      // Only the bitmap coding contexts carry over; the integer decoders start afresh.
      auto found = retained_.end();
      for (uint32_t referred : segment.referred) {
        if (symbols_.count(referred)) found = retained_.find(referred);
      }
      if (found != retained_.end()) {
        decoders.generic = found->second.generic;
        decoders.refine = found->second.refine;
      }
    }
    decoders.SetCodeLength(code_length);
  }

  const size_t first_new = all.size();
  int64_t class_height = 0;
  // Height classes repeat until `new_count` symbols exist. Height deltas accumulate across
  // classes, so deltas 8 then 2 give classes of height 8 and 10; width deltas restart from 0 in
  // each class.
  while (all.size() - first_new < new_count) {
    int64_t delta = 0;
    if (!coder->DecodeValue(Jbig2Value::kDh, &delta)) return false;
    class_height += delta;
    if (class_height <= 0 || class_height > kJbig2MaxDimension) return false;
    const int height = static_cast<int>(class_height);
    // Huffman-coded symbols that are not refined share one bitmap per height class.
    std::vector<int> collective_widths;
    int64_t symbol_width = 0;
    for (;;) {
      const Jbig2Result result = coder->Decode(Jbig2Value::kDw, &delta);
      if (result == Jbig2Result::kOob) break;
      symbol_width += delta;
      if (result == Jbig2Result::kError || symbol_width <= 0 || symbol_width > kJbig2MaxDimension ||
          all.size() + collective_widths.size() - first_new >= new_count || coder->exhausted()) {
        return false;
      }
      // This total accumulates over every dictionary of the image, not just this one.
      symbol_pixels_ += static_cast<size_t>(symbol_width * class_height);
      if (symbol_pixels_ > kJbig2MaxSymbolPixels) return false;
      const int width = static_cast<int>(symbol_width);
      Jbig2Bitmap symbol;
      // Only the width is recorded here; the class's shared bitmap follows the out-of-band value
      // that ends the class.
      if (huffman && !refine_aggregate) {
        collective_widths.push_back(width);
        continue;
      }
      if (!refine_aggregate) {
        params.width = width;
        params.height = height;
        // Every symbol of the dictionary shares one set of generic contexts, and that set is what
        // may be retained.
        symbol = DecodeGenericArithmetic(params, &decoder, &decoders.generic);
      } else if (!DecodeAggregate(width, height, refine, all, coder, &symbol)) {
        return false;
      }
      all.push_back(std::make_shared<const Jbig2Bitmap>(std::move(symbol)));
    }
    if (!collective_widths.empty() &&
        !DecodeCollectiveBitmap(collective_widths, height, coder, &bits, &all)) {
      return false;
    }
  }
  // Which of the input and new symbols the dictionary exports, as alternating runs.
  std::vector<std::shared_ptr<const Jbig2Bitmap>> exported;
  size_t index = 0;
  bool flag = false;
  // Runs alternate, starting with a run that is not exported. With 5 symbols and runs 2 then 3,
  // symbols 2 to 4 are exported. A run may not pass the end of the list.
  while (index < all.size()) {
    int64_t run = 0;
    if (!coder->DecodeValue(Jbig2Value::kEx, &run) || run < 0 ||
        static_cast<uint64_t>(run) > all.size() - index) {
      return false;
    }
    if (flag) exported.insert(exported.end(), all.begin() + index, all.begin() + index + run);
    index += static_cast<size_t>(run);
    flag = !flag;
  }
  // Only the exported symbols remain visible to later segments that refer to this number.
  symbols_[segment.number] = std::move(exported);
  // Only arithmetic coding has contexts to retain.
  if (context_retained && !huffman) retained_[segment.number] = std::move(decoders);
  return true;
}

bool Jbig2Decoder::TextRegion(const Segment& segment, const Jbig2RegionInfo& info,
                              Jbig2Reader* reader) {
  if (!reader->Has(2)) return false;
  // Bit 0 is Huffman, bit 1 refinement, bits 2–3 the log2 of the strip size, 4–5 the reference
  // corner, 6 transposition, 7–8 the operator used within the region, 9 the default pixel, 10–14
  // the signed S offset and 15 the refinement template.
  const uint16_t flags = reader->U16();
  const bool huffman = flags & 1;
  TextParams text;
  text.width = info.width;
  text.height = info.height;
  text.refine = (flags >> 1) & 1;
  const int strip_bits = (flags >> 2) & 3;
  text.strips = 1 << strip_bits;
  text.corner = (flags >> 4) & 3;
  text.transposed = (flags >> 6) & 1;
  text.op = (flags >> 7) & 3;
  text.default_pixel = (flags >> 9) & 1;
  text.ds_offset = (flags >> 10) & 31;
  // The offset is a 5-bit two's-complement value: 30 becomes -2.
  if (text.ds_offset > 15) text.ds_offset -= 32;
  text.refine_params.template_number = (flags >> 15) & 1;
  uint16_t table_flags = 0;
  if (huffman) {
    if (!reader->Has(2)) return false;
    table_flags = reader->U16();
  }
  if (text.refine && text.refine_params.template_number == 0 &&
      !ReadAdaptivePixels(reader, 4, text.refine_params.at)) {
    return false;
  }
  if (!reader->Has(4)) return false;
  text.instances = reader->U32();

  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  if (!ReferredSymbols(segment, &symbols)) return false;
  Jbig2Bitmap region;
  if (huffman) {
    Jbig2BitReader bits(reader->here(), reader->left());
    HuffmanSymbolCoder coder(&bits);
    if (!SelectTables(table_flags, kTextTables, ReferredTables(segment), &coder)) return false;
    coder.SetStripBits(strip_bits);
    // Huffman symbol IDs use their own code table, read from the data and sized to the number of
    // symbols.
    std::unique_ptr<HuffmanTable> ids = ReadSymbolIdTable(&bits, symbols.size());
    if (!ids) return false;
    coder.SetIdCoding(ids.get(), 0);
    if (!DecodeText(text, symbols, &coder, &region)) return false;
  } else {
    // Arithmetic IDs use a fixed number of bits: ceil(log2) of the symbol count, and 0 for a
    // single symbol.
    int code_length = 0;
    while ((size_t{1} << code_length) < symbols.size()) ++code_length;
    MqDecoder decoder(reader->here(), reader->left());
    TextDecoders decoders;
    decoders.SetCodeLength(code_length);
    ArithmeticSymbolCoder coder(&decoder, &decoders);
    if (!DecodeText(text, symbols, &coder, &region)) return false;
  }
  // The region goes to the page with the region information's operator, not with the text flags'
  // one.
  FinishRegion(segment, std::move(region), info.x, info.y, info.op);
  return true;
}

bool Jbig2Decoder::RefinementRegion(const Segment& segment, const Jbig2RegionInfo& info,
                                    Jbig2Reader* reader) {
  if (!reader->Has(1)) return false;
  const uint8_t flags = reader->U8();
  RefineParams refine;
  refine.template_number = flags & 1;
  const bool typical = (flags >> 1) & 1;
  if (refine.template_number == 0 && !ReadAdaptivePixels(reader, 4, refine.at)) return false;
  // The reference: an intermediate region this one refers to, else the page beneath it.
  const Jbig2Bitmap* reference = nullptr;
  Jbig2Bitmap page_part;
  for (uint32_t referred : segment.referred) {
    auto found = regions_.find(referred);
    if (found != regions_.end()) reference = &found->second;
  }
  if (!reference) {
    page_part = Jbig2Bitmap(info.width, info.height);
    // The page area under the region is copied with replace; parts outside the page stay 0.
    page_part.Compose(PagePixels(), -info.x, -info.y, 4);
    reference = &page_part;
  }
  MqDecoder decoder(reader->here(), reader->left());
  std::vector<MqContext> contexts;
  Jbig2Bitmap region = DecodeRefinement(info.width, info.height, refine, *reference, 0, 0, typical,
                                        &decoder, &contexts);
  // A refinement of the page replaces the area it was taken from; a referred intermediate region
  // stays stored after use.
  FinishRegion(segment, std::move(region), info.x, info.y, reference == &page_part ? 4 : info.op);
  return true;
}

bool Jbig2Decoder::PatternDictionary(const Segment& segment, const uint8_t* data, size_t size) {
  Jbig2Reader reader(data, size);
  if (!reader.Has(7)) return false;
  // Flag bit 0 is MMR and bits 1–2 the template, followed by the pattern width and height (one
  // byte each) and the 32-bit largest grey value.
  const uint8_t flags = reader.U8();
  const int width = reader.U8();
  const int height = reader.U8();
  const uint32_t gray_max = reader.U32();
  // All patterns sit side by side in one bitmap, so its total width is bounded: width 4 with
  // gray_max 3 gives a bitmap 16 wide.
  if (width == 0 || height == 0 || gray_max >= kJbig2MaxSymbols ||
      (static_cast<int64_t>(gray_max) + 1) * width > kJbig2MaxDimension) {
    return false;
  }
  const int count = static_cast<int>(gray_max) + 1;
  Jbig2Bitmap collective;
  if (flags & 1) {
    collective = DecodeGenericMmr(count * width, height, reader.here(), reader.left());
  } else {
    GenericParams params;
    params.width = count * width;
    params.height = height;
    params.template_number = (flags >> 1) & 3;
    // The first adaptive pixel looks one pattern to the left in the same row.
    params.at[0] = -width;
    params.at[1] = 0;
    MqDecoder decoder(reader.here(), reader.left());
    std::vector<MqContext> contexts;
    collective = DecodeGenericArithmetic(params, &decoder, &contexts);
  }
  std::vector<std::shared_ptr<const Jbig2Bitmap>> patterns;
  for (int i = 0; i < count; ++i) {
    Jbig2Bitmap pattern(width, height);
    // Pattern i is the collective's columns [i × width, (i + 1) × width).
    pattern.Compose(collective, -i * width, 0, 4);
    patterns.push_back(std::make_shared<const Jbig2Bitmap>(std::move(pattern)));
  }
  patterns_[segment.number] = std::move(patterns);
  return true;
}

bool Jbig2Decoder::HalftoneRegion(const Segment& segment, const Jbig2RegionInfo& info,
                                  Jbig2Reader* reader) {
  // Twenty-one bytes: flags 1, grid width and height 4 each, grid origin x and y 4 each (signed),
  // and grid vector x and y 2 each (unsigned).
  if (!reader->Has(21)) return false;
  const uint8_t flags = reader->U8();
  const bool mmr = flags & 1;
  const int template_number = (flags >> 1) & 3;
  const bool enable_skip = (flags >> 3) & 1;
  const int op = (flags >> 4) & 7;
  const int default_pixel = (flags >> 7) & 1;
  const uint32_t grid_width = reader->U32();
  const uint32_t grid_height = reader->U32();
  const int64_t grid_x = static_cast<int32_t>(reader->U32());
  const int64_t grid_y = static_cast<int32_t>(reader->U32());
  const int64_t vector_x = reader->U16();
  const int64_t vector_y = reader->U16();
  if (grid_width == 0 || grid_height == 0 ||
      grid_width > static_cast<uint32_t>(kJbig2MaxDimension) ||
      grid_height > static_cast<uint32_t>(kJbig2MaxDimension) ||
      static_cast<int64_t>(grid_width) * grid_height > kJbig2MaxPagePixels) {
    return false;
  }
  std::vector<std::shared_ptr<const Jbig2Bitmap>> patterns;
  for (uint32_t referred : segment.referred) {
    auto found = patterns_.find(referred);
    // The last referred pattern dictionary found supplies the patterns.
    if (found != patterns_.end()) patterns = found->second;
  }
  if (patterns.empty()) return false;
  // Every pattern has the same size because all were cut from one collective bitmap.
  const int pattern_width = patterns[0]->width;
  const int pattern_height = patterns[0]->height;
  const int columns = static_cast<int>(grid_width);
  const int rows = static_cast<int>(grid_height);
  // Grid coordinates carry 8 fraction bits, which the shift drops. With grid_x 0 and vector_x
  // 2048, cell n = 3 of row 0 lands at x = 24.
  auto position = [&](int m, int n, int64_t* x, int64_t* y) {
    *x = (grid_x + m * vector_y + n * vector_x) >> 8;
    *y = (grid_y + m * vector_x - n * vector_y) >> 8;
  };
  Jbig2Bitmap skip;
  if (enable_skip) {
    skip = Jbig2Bitmap(columns, rows);
    for (int m = 0; m < rows; ++m) {
      for (int n = 0; n < columns; ++n) {
        int64_t x;
        int64_t y;
        position(m, n, &x, &y);
        // A cell whose pattern would lie wholly outside the region is skipped; it is neither
        // placed nor decoded.
        if (x + pattern_width <= 0 || x >= info.width || y + pattern_height <= 0 ||
            y >= info.height) {
          skip.pixels[static_cast<size_t>(m) * columns + n] = 1;
        }
      }
    }
  }
  int planes = 0;
  while ((size_t{1} << planes) < patterns.size()) ++planes;
  // The grey-scale image, one bit plane at a time from the most significant, Gray-coded.
  std::vector<uint32_t> values(static_cast<size_t>(columns) * rows, 0);
  Jbig2Bitmap previous;
  GenericParams params;
  params.width = columns;
  params.height = rows;
  params.template_number = template_number;
  // Templates 2 and 3 set the first adaptive offset to 2; templates 0 and 1 keep the defaults of
  // GenericParams.
  if (template_number > 1) params.at[0] = 2;
  params.skip = enable_skip ? &skip : nullptr;
  MqDecoder decoder(reader->here(), reader->left());
  std::vector<MqContext> contexts;
  size_t offset = 0;
  for (int plane = planes - 1; plane >= 0; --plane) {
    Jbig2Bitmap bits;
    if (mmr) {
      size_t consumed = 0;
      bits = DecodeGenericMmr(columns, rows, reader->here() + offset, reader->left() - offset,
                              &consumed);
      // MMR planes follow each other in the data, so each plane starts where the previous one
      // ended.
      offset = std::min(reader->left(), offset + consumed);
    } else {
      // Arithmetic planes share one decoder and one set of contexts.
      bits = DecodeGenericArithmetic(params, &decoder, &contexts);
    }
    if (plane < planes - 1) {
      // Gray decoding: each plane is XORed with the plane decoded just above it. Gray bits 1, 1
      // become 1, 0, which gives the value 2.
      for (size_t i = 0; i < bits.pixels.size(); ++i) bits.pixels[i] ^= previous.pixels[i];
    }
    for (size_t i = 0; i < bits.pixels.size(); ++i) {
      values[i] |= static_cast<uint32_t>(bits.pixels[i]) << plane;
    }
    previous = std::move(bits);
  }
  Jbig2Bitmap region(info.width, info.height, static_cast<uint8_t>(default_pixel));
  int64_t drawn = 0;
  for (int m = 0; m < rows; ++m) {
    for (int n = 0; n < columns; ++n) {
      if (enable_skip && skip.pixels[static_cast<size_t>(m) * columns + n]) continue;
      int64_t x;
      int64_t y;
      position(m, n, &x, &y);
      // Positions this far out can draw nothing, and skipping them keeps the int casts below in
      // range.
      if (x <= -kJbig2MaxDimension || x >= kJbig2MaxDimension || y <= -kJbig2MaxDimension ||
          y >= kJbig2MaxDimension) {
        continue;
      }
      const uint32_t value = values[static_cast<size_t>(m) * columns + n];
      // Values above the last pattern index use the last pattern.
      const Jbig2Bitmap& pattern = *patterns[std::min<size_t>(value, patterns.size() - 1)];
      region.Compose(pattern, static_cast<int>(x), static_cast<int>(y), op);
      drawn += static_cast<int64_t>(pattern_width) * pattern_height;
      // Counts the full pattern size even for patterns clipped at the region's edge.
      if (drawn > kJbig2MaxPlacedPixels) return false;
    }
  }
  FinishRegion(segment, std::move(region), info.x, info.y, info.op);
  return true;
}

int Jbig2Decoder::Rows(int width, int rows, RowSink* sink) const {
  // Only a page that Decode accepted has its pixels.
  if (page_.pixels.size() != static_cast<size_t>(page_.width) * page_.height) return 0;
  // Emits rows of `width` columns packed 1 bit per pixel, with a set bit for page pixel 0; columns
  // past the page's width stay set. No more than the page's rows are sent, and the count sent is
  // returned.
  std::vector<uint8_t> row((static_cast<size_t>(width) + 7) / 8);
  const int count = std::min(rows, page_.height);
  for (int y = 0; y < count; ++y) {
    std::fill(row.begin(), row.end(), 0xFF);
    const uint8_t* pixels = &page_.pixels[static_cast<size_t>(y) * page_.width];
    const int columns = std::min(width, page_.width);
    int x = 0;
    for (; x + 8 <= columns; x += 8) {
      // Eight pixel bytes of 0 or 1 gather into one byte, the first pixel the top bit.
      uint64_t word;
      std::memcpy(&word, pixels + x, sizeof(word));
      // After the multiply and the shift, pixel k of the eight ends up in bit 7 - k, and the
      // inversion sets the bit for page pixel 0: pixels 1,0,0,0,0,0,0,1 give 0x81, and then 0x7E.
      row[x >> 3] =
          static_cast<uint8_t>(~(((word & 0x0101010101010101u) * 0x8040201008040201u) >> 56));
    }
    for (; x < columns; ++x) {
      if (pixels[x]) row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
    }
    sink->Row(row.data());
  }
  return count;
}

}  // namespace engine::image
