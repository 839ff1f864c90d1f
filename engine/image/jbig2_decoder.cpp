// JBIG2 decoding (ITU-T T.88) of the segment types PDF files use most.
#include "engine/image/jbig2_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/image/ccitt_decoder.h"
#include "engine/image/jbig2_arithmetic.h"

namespace engine::image {
namespace {

// Bounds on what file data may make us allocate.
constexpr int64_t kMaxPagePixels = int64_t{1} << 27;
constexpr int kMaxDimension = 1 << 17;
constexpr size_t kMaxSymbolPixels = size_t{1} << 27;
constexpr uint32_t kMaxSymbols = 1u << 20;
// Bounds the work of a text region: the symbol pixels it may place.
constexpr int64_t kMaxPlacedPixels = int64_t{1} << 28;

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

// Big-endian reads with bounds.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t count) const { return count <= size_ - position_; }
  uint8_t U8() { return Has(1) ? data_[position_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>((U8() << 8) | U8()); }
  uint32_t U32() {
    uint32_t high = U16();
    return (high << 16) | U16();
  }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  size_t position() const { return position_; }
  void Skip(size_t count) { position_ += std::min(count, size_ - position_); }
  const uint8_t* here() const { return data_ + position_; }
  size_t left() const { return size_ - position_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

struct RegionInfo {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int op = 0;
};

bool ReadRegionInfo(Reader* reader, RegionInfo* info) {
  if (!reader->Has(17)) return false;
  uint32_t width = reader->U32();
  uint32_t height = reader->U32();
  info->x = static_cast<int32_t>(reader->U32());
  info->y = static_cast<int32_t>(reader->U32());
  info->op = reader->U8() & 7;
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxDimension) ||
      height > static_cast<uint32_t>(kMaxDimension) ||
      static_cast<int64_t>(width) * height > kMaxPagePixels) {
    return false;
  }
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  return true;
}

struct TemplatePixel {
  int x;
  int y;
  // Index of the adaptive pixel taking this slot, or -1.
  int8_t adaptive;
};

// The context templates, most significant bit first (raster order of the default layout).
const std::vector<TemplatePixel>& ContextTemplate(int number) {
  static const std::vector<TemplatePixel> kTemplates[4] = {
      {{-2, -2, 3},
       {-1, -2, -1},
       {0, -2, -1},
       {1, -2, -1},
       {2, -2, 2},
       {-3, -1, 1},
       {-2, -1, -1},
       {-1, -1, -1},
       {0, -1, -1},
       {1, -1, -1},
       {2, -1, -1},
       {3, -1, 0},
       {-4, 0, -1},
       {-3, 0, -1},
       {-2, 0, -1},
       {-1, 0, -1}},
      {{-1, -2, -1},
       {0, -2, -1},
       {1, -2, -1},
       {2, -2, -1},
       {-2, -1, -1},
       {-1, -1, -1},
       {0, -1, -1},
       {1, -1, -1},
       {2, -1, -1},
       {3, -1, 0},
       {-3, 0, -1},
       {-2, 0, -1},
       {-1, 0, -1}},
      {{-1, -2, -1},
       {0, -2, -1},
       {1, -2, -1},
       {-2, -1, -1},
       {-1, -1, -1},
       {0, -1, -1},
       {1, -1, -1},
       {2, -1, 0},
       {-2, 0, -1},
       {-1, 0, -1}},
      {{-3, -1, -1},
       {-2, -1, -1},
       {-1, -1, -1},
       {0, -1, -1},
       {1, -1, -1},
       {2, -1, 0},
       {-4, 0, -1},
       {-3, 0, -1},
       {-2, 0, -1},
       {-1, 0, -1}},
  };
  return kTemplates[number & 3];
}

// The context of the typical-prediction bit (SLTP) per template.
constexpr uint32_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

struct GenericParams {
  int width = 0;
  int height = 0;
  int template_number = 0;
  bool typical_prediction = false;
  int at[8] = {3, -1, -3, -1, 2, -2, -2, -2};
  // Pixels set here are not coded and stay 0 (halftone grey-scale planes).
  const Jbig2Bitmap* skip = nullptr;
};

// Generic region decoding with the arithmetic coder (T.88 6.2.5), sharing `contexts`.
Jbig2Bitmap DecodeGenericArithmetic(const GenericParams& params, MqDecoder* decoder,
                                    std::vector<MqContext>* contexts) {
  Jbig2Bitmap bitmap(params.width, params.height);
  const std::vector<TemplatePixel>& base = ContextTemplate(params.template_number);
  std::vector<TemplatePixel> pixels = base;
  for (TemplatePixel& p : pixels) {
    if (p.adaptive >= 0) {
      p.x = params.at[2 * p.adaptive];
      p.y = params.at[2 * p.adaptive + 1];
    }
  }
  const size_t count = pixels.size();
  contexts->resize(size_t{1} << count);
  bool typical = false;
  for (int y = 0; y < params.height; ++y) {
    if (params.typical_prediction) {
      typical ^=
          decoder->DecodeBit(&(*contexts)[kTypicalContexts[params.template_number & 3]]) != 0;
      if (typical) {
        if (y > 0) {
          std::memcpy(&bitmap.pixels[static_cast<size_t>(y) * params.width],
                      &bitmap.pixels[static_cast<size_t>(y - 1) * params.width], params.width);
        }
        continue;
      }
    }
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * params.width];
    for (int x = 0; x < params.width; ++x) {
      if (params.skip && params.skip->Get(x, y)) continue;
      uint32_t context = 0;
      for (size_t i = 0; i < count; ++i) {
        context =
            (context << 1) | static_cast<uint32_t>(bitmap.Get(x + pixels[i].x, y + pixels[i].y));
      }
      row[x] = static_cast<uint8_t>(decoder->DecodeBit(&(*contexts)[context]));
    }
  }
  return bitmap;
}

// Generic region decoding with MMR (Group 4 coding, 1 = black). `consumed`, when given,
// receives the bytes used up to the end-of-block code.
Jbig2Bitmap DecodeGenericMmr(int width, int height, const uint8_t* data, size_t size,
                             size_t* consumed = nullptr) {
  Jbig2Bitmap bitmap(width, height);
  CcittParams params;
  params.k = -1;
  params.columns = width;
  CcittDecoder decoder(data, size, params);
  std::vector<int> changes;
  for (int y = 0; y < height; ++y) {
    if (!decoder.DecodeRow(&changes)) break;
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * width];
    for (size_t i = 0; i < changes.size(); i += 2) {
      int start = std::min(changes[i], width);
      int end = i + 1 < changes.size() ? std::min(changes[i + 1], width) : width;
      if (end > start) std::memset(row + start, 1, end - start);
    }
  }
  if (consumed) {
    decoder.SkipEndOfBlock();
    *consumed = decoder.bytes_consumed();
  }
  return bitmap;
}

struct RefineParams {
  int template_number = 0;
  int8_t at[4] = {-1, -1, -1, -1};
};

// Generic refinement region decoding (T.88 6.3): `reference` shifted by (dx, dy) guides the
// new bitmap. Context pixels: the new bitmap's then the reference's, each in raster order,
// so the typical-prediction context is the reference's centre pixel alone.
Jbig2Bitmap DecodeRefinement(int width, int height, const RefineParams& params,
                             const Jbig2Bitmap& reference, int dx, int dy, bool typical_prediction,
                             MqDecoder* decoder, std::vector<MqContext>* contexts) {
  struct Pixel {
    int8_t x;
    int8_t y;
  };
  std::vector<Pixel> from_reference;
  std::vector<Pixel> from_bitmap;
  if (params.template_number == 0) {
    from_reference = {{params.at[2], params.at[3]},
                      {0, -1},
                      {1, -1},
                      {-1, 0},
                      {0, 0},
                      {1, 0},
                      {-1, 1},
                      {0, 1},
                      {1, 1}};
    from_bitmap = {{params.at[0], params.at[1]}, {0, -1}, {1, -1}, {-1, 0}};
  } else {
    from_reference = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    from_bitmap = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
  }
  contexts->resize(size_t{1} << (from_reference.size() + from_bitmap.size()));
  const uint32_t typical_context = params.template_number == 0 ? 0x0010 : 0x0008;
  Jbig2Bitmap bitmap(width, height);
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    if (typical_prediction) typical ^= decoder->DecodeBit(&(*contexts)[typical_context]) != 0;
    uint8_t* row = &bitmap.pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      const int rx = x - dx;
      const int ry = y - dy;
      if (typical) {
        // Where the reference's 3x3 neighbourhood is uniform, the pixel is predicted.
        const int value = reference.Get(rx, ry);
        bool uniform = true;
        for (int j = -1; j <= 1 && uniform; ++j) {
          for (int i = -1; i <= 1; ++i) {
            if (reference.Get(rx + i, ry + j) != value) {
              uniform = false;
              break;
            }
          }
        }
        if (uniform) {
          row[x] = static_cast<uint8_t>(value);
          continue;
        }
      }
      uint32_t context = 0;
      for (const Pixel& p : from_bitmap) {
        context = (context << 1) | static_cast<uint32_t>(bitmap.Get(x + p.x, y + p.y));
      }
      for (const Pixel& p : from_reference) {
        context = (context << 1) | static_cast<uint32_t>(reference.Get(rx + p.x, ry + p.y));
      }
      row[x] = static_cast<uint8_t>(decoder->DecodeBit(&(*contexts)[context]));
    }
  }
  return bitmap;
}

struct TextParams {
  int width = 0;
  int height = 0;
  uint32_t instances = 0;
  int strips = 1;
  int corner = 1;  // top left
  bool transposed = false;
  int op = 0;
  int default_pixel = 0;
  int ds_offset = 0;
  bool refine = false;
  RefineParams refine_params;
};

// Text region decoding with the arithmetic coder (T.88 6.4).
bool DecodeText(const TextParams& params,
                const std::vector<std::shared_ptr<const Jbig2Bitmap>>& symbols, MqDecoder* decoder,
                TextDecoders* decoders, Jbig2Bitmap* out) {
  enum Corner { kBottomLeft = 0, kTopLeft = 1, kBottomRight = 2, kTopRight = 3 };
  const int corner = params.corner;
  const bool transposed = params.transposed;
  Jbig2Bitmap region(params.width, params.height, static_cast<uint8_t>(params.default_pixel));
  int32_t value = 0;
  if (!decoders->dt.Decode(decoder, &value)) return false;
  int64_t strip_t = -static_cast<int64_t>(value) * params.strips;
  int64_t first_s = 0;
  int64_t placed_pixels = 0;
  uint32_t placed = 0;
  while (placed < params.instances && !decoder->exhausted()) {
    if (!decoders->dt.Decode(decoder, &value)) return false;
    strip_t += static_cast<int64_t>(value) * params.strips;
    bool first = true;
    int64_t s = 0;
    for (;;) {
      if (first) {
        if (!decoders->fs.Decode(decoder, &value)) return false;
        first_s += value;
        s = first_s;
        first = false;
      } else {
        if (!decoders->ds.Decode(decoder, &value)) break;
        s += static_cast<int64_t>(value) + params.ds_offset;
      }
      int32_t current_t = 0;
      if (params.strips > 1 && !decoders->it.Decode(decoder, &current_t)) return false;
      const int64_t t = strip_t + current_t;
      const uint32_t id = decoders->id->Decode(decoder);
      if (id >= symbols.size()) return false;
      const Jbig2Bitmap* symbol = symbols[id].get();
      Jbig2Bitmap refined;
      int32_t refine_flag = 0;
      if (params.refine && !decoders->ri.Decode(decoder, &refine_flag)) return false;
      if (refine_flag) {
        int32_t rdw = 0, rdh = 0, rdx = 0, rdy = 0;
        if (!decoders->rdw.Decode(decoder, &rdw) || !decoders->rdh.Decode(decoder, &rdh) ||
            !decoders->rdx.Decode(decoder, &rdx) || !decoders->rdy.Decode(decoder, &rdy)) {
          return false;
        }
        const int64_t width = static_cast<int64_t>(symbol->width) + rdw;
        const int64_t height = static_cast<int64_t>(symbol->height) + rdh;
        if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
            width * height > kMaxPagePixels) {
          return false;
        }
        const int64_t dx = (rdw >= 0 ? rdw / 2 : -((1 - static_cast<int64_t>(rdw)) / 2)) + rdx;
        const int64_t dy = (rdh >= 0 ? rdh / 2 : -((1 - static_cast<int64_t>(rdh)) / 2)) + rdy;
        if (std::llabs(dx) > kMaxDimension || std::llabs(dy) > kMaxDimension) return false;
        refined = DecodeRefinement(static_cast<int>(width), static_cast<int>(height),
                                   params.refine_params, *symbol, static_cast<int>(dx),
                                   static_cast<int>(dy), false, decoder, &decoders->refine);
        symbol = &refined;
      }
      const int64_t w = symbol->width;
      const int64_t h = symbol->height;
      if (!transposed && (corner == kTopRight || corner == kBottomRight)) s += w - 1;
      if (transposed && (corner == kBottomLeft || corner == kBottomRight)) s += h - 1;
      const int64_t u = transposed ? t : s;
      const int64_t v = transposed ? s : t;
      const int64_t x = (corner == kTopRight || corner == kBottomRight) ? u - w + 1 : u;
      const int64_t y = (corner == kBottomLeft || corner == kBottomRight) ? v - h + 1 : v;
      if (x > -kMaxDimension && x < kMaxDimension && y > -kMaxDimension && y < kMaxDimension) {
        region.Compose(*symbol, static_cast<int>(x), static_cast<int>(y), params.op);
      }
      if (!transposed && (corner == kTopLeft || corner == kBottomLeft)) s += w - 1;
      if (transposed && (corner == kTopLeft || corner == kTopRight)) s += h - 1;
      placed_pixels += w * h;
      if (++placed >= params.instances || placed_pixels > kMaxPlacedPixels ||
          decoder->exhausted()) {
        break;
      }
      if (std::llabs(s) > (int64_t{1} << 40) || std::llabs(strip_t) > (int64_t{1} << 40)) {
        return false;
      }
    }
  }
  *out = std::move(region);
  return true;
}

}  // namespace

struct Jbig2Decoder::Segment {
  uint32_t number = 0;
  int type = 0;
  std::vector<uint32_t> referred;
  uint32_t length = 0;
  bool unknown_length = false;
};

void Jbig2Bitmap::Compose(const Jbig2Bitmap& other, int x, int y, int op) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(x) + other.width));
  const int y1 =
      static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(y) + other.height));
  for (int row = y0; row < y1; ++row) {
    uint8_t* out = &pixels[static_cast<size_t>(row) * width];
    const uint8_t* in = &other.pixels[static_cast<size_t>(row - y) * other.width - x];
    for (int column = x0; column < x1; ++column) {
      const uint8_t s = in[column];
      uint8_t& d = out[column];
      switch (op) {
        case 0:
          d |= s;
          break;
        case 1:
          d &= s;
          break;
        case 2:
          d ^= s;
          break;
        case 3:
          d = static_cast<uint8_t>(1 - (d ^ s));
          break;
        default:
          d = s;
          break;
      }
    }
  }
}

Jbig2Decoder::Jbig2Decoder() = default;
Jbig2Decoder::~Jbig2Decoder() = default;

bool Jbig2Decoder::Decode(const std::string& globals, const std::string& data) {
  if (!globals.empty()) {
    ParseSegments(reinterpret_cast<const uint8_t*>(globals.data()), globals.size());
  }
  bool ok = ParseSegments(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  return ok && have_page_ && page_.height > 0;
}

bool Jbig2Decoder::ParseSegments(const uint8_t* data, size_t size) {
  Reader reader(data, size);
  while (reader.Has(11)) {
    Segment segment;
    segment.number = reader.U32();
    uint8_t flags = reader.U8();
    segment.type = flags & 63;
    bool long_page = (flags & 64) != 0;
    uint8_t referred_byte = reader.U8();
    uint32_t referred_count = referred_byte >> 5;
    if (referred_count == 7) {
      referred_count = ((referred_byte & 0x1F) << 24) | (reader.U8() << 16) | reader.U16();
      referred_count &= 0x1FFFFFFF;
      if (referred_count > 1024) return false;
      reader.Skip((referred_count + 8) / 8);
    } else if (referred_count > 4) {
      return false;
    }
    const int referred_size = segment.number <= 256 ? 1 : segment.number <= 65536 ? 2 : 4;
    for (uint32_t i = 0; i < referred_count; ++i) {
      segment.referred.push_back(referred_size == 1   ? reader.U8()
                                 : referred_size == 2 ? reader.U16()
                                                      : reader.U32());
    }
    reader.Skip(long_page ? 4 : 1);
    if (!reader.Has(4)) return false;
    segment.length = reader.U32();
    if (segment.length == 0xFFFFFFFF) {
      // Only an immediate generic region may leave its length open: it ends at its end
      // marker (0xFFAC arithmetic, 0x0000 MMR) plus a row count.
      if (segment.type != kImmediateGenericRegion || !reader.Has(18)) return false;
      const bool mmr = (reader.here()[17] & 1) != 0;
      const uint8_t first = mmr ? 0x00 : 0xFF;
      const uint8_t second = mmr ? 0x00 : 0xAC;
      size_t end = 0;
      for (size_t i = 18; i + 1 < reader.left(); ++i) {
        if (reader.here()[i] == first && reader.here()[i + 1] == second) {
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
    if (segment.type == kEndOfFile) break;
    if (!HandleSegment(segment, body, segment.length)) return false;
  }
  return true;
}

bool Jbig2Decoder::HandleSegment(const Segment& segment, const uint8_t* data, size_t size) {
  switch (segment.type) {
    case kPageInformation:
      return PageInformation(data, size);
    case kIntermediateGenericRegion:
    case kImmediateGenericRegion:
    case kImmediateLosslessGenericRegion:
      return GenericRegion(segment, data, size);
    case kPatternDictionary:
      return PatternDictionary(segment, data, size);
    case kIntermediateHalftoneRegion:
    case kImmediateHalftoneRegion:
    case kImmediateLosslessHalftoneRegion:
      return HalftoneRegion(segment, data, size);
    case kIntermediateRefinementRegion:
    case kImmediateRefinementRegion:
    case kImmediateLosslessRefinementRegion:
      return RefinementRegion(segment, data, size);
    case kSymbolDictionary:
      return SymbolDictionary(segment, data, size);
    case kIntermediateTextRegion:
    case kImmediateTextRegion:
    case kImmediateLosslessTextRegion:
      return TextRegion(segment, data, size);
    case kEndOfStripe: {
      Reader reader(data, size);
      if (!have_page_ || !reader.Has(4)) return false;
      int64_t end_row = static_cast<int64_t>(reader.U32()) + 1;
      if (page_striped_ && end_row > page_.height && end_row * page_.width <= kMaxPagePixels) {
        page_.pixels.resize(static_cast<size_t>(end_row) * page_.width,
                            static_cast<uint8_t>(page_default_));
        page_.height = static_cast<int>(end_row);
      }
      return true;
    }
    case kEndOfPage:
    case kProfiles:
    case kTables:
    case kExtension:
      return true;
    default:
      return false;
  }
}

bool Jbig2Decoder::PageInformation(const uint8_t* data, size_t size) {
  Reader reader(data, size);
  if (!reader.Has(19)) return false;
  uint32_t width = reader.U32();
  uint32_t height = reader.U32();
  reader.Skip(8);
  uint8_t flags = reader.U8();
  page_default_ = (flags >> 2) & 1;
  page_striped_ = height == 0xFFFFFFFF;
  if (page_striped_) height = 0;
  if (width == 0 || width > static_cast<uint32_t>(kMaxDimension) ||
      height > static_cast<uint32_t>(kMaxDimension) ||
      static_cast<int64_t>(width) * height > kMaxPagePixels) {
    return false;
  }
  page_ = Jbig2Bitmap(static_cast<int>(width), static_cast<int>(height),
                      static_cast<uint8_t>(page_default_));
  have_page_ = true;
  return true;
}

void Jbig2Decoder::PlaceRegion(const Jbig2Bitmap& region, int x, int y, int op) {
  if (page_striped_ && static_cast<int64_t>(y) + region.height > page_.height) {
    int64_t height = static_cast<int64_t>(y) + region.height;
    if (height * page_.width <= kMaxPagePixels) {
      page_.pixels.resize(static_cast<size_t>(height) * page_.width,
                          static_cast<uint8_t>(page_default_));
      page_.height = static_cast<int>(height);
    }
  }
  page_.Compose(region, x, y, op);
}

bool Jbig2Decoder::GenericRegion(const Segment& segment, const uint8_t* data, size_t size) {
  if (!have_page_) return false;
  Reader reader(data, size);
  RegionInfo info;
  if (!ReadRegionInfo(&reader, &info) || !reader.Has(1)) return false;
  uint8_t flags = reader.U8();
  const bool mmr = flags & 1;
  GenericParams params;
  params.width = info.width;
  params.height = info.height;
  params.template_number = (flags >> 1) & 3;
  params.typical_prediction = (flags >> 3) & 1;
  if (!mmr) {
    const int at_count = params.template_number == 0 ? 4 : 1;
    if (!reader.Has(2 * at_count)) return false;
    for (int i = 0; i < 2 * at_count; ++i) params.at[i] = reader.S8();
  }
  size_t length = reader.left();
  if (segment.unknown_length && length >= 6 && data[size - 6] == (mmr ? 0x00 : 0xFF) &&
      data[size - 5] == (mmr ? 0x00 : 0xAC)) {
    // A region of unknown height ends with its row count.
    uint32_t rows =
        (data[size - 4] << 24) | (data[size - 3] << 16) | (data[size - 2] << 8) | data[size - 1];
    if (rows > 0 && rows < static_cast<uint32_t>(params.height)) {
      params.height = static_cast<int>(rows);
    }
    length -= 6;
  }
  Jbig2Bitmap region;
  if (mmr) {
    region = DecodeGenericMmr(params.width, params.height, reader.here(), length);
  } else {
    MqDecoder decoder(reader.here(), length);
    std::vector<MqContext> contexts;
    region = DecodeGenericArithmetic(params, &decoder, &contexts);
  }
  if (segment.type == kIntermediateGenericRegion) {
    regions_[segment.number] = std::move(region);
  } else {
    PlaceRegion(region, info.x, info.y, info.op);
  }
  return true;
}

bool Jbig2Decoder::SymbolDictionary(const Segment& segment, const uint8_t* data, size_t size) {
  Reader reader(data, size);
  if (!reader.Has(2)) return false;
  const uint16_t flags = reader.U16();
  const bool huffman = flags & 1;
  const bool refine_aggregate = (flags >> 1) & 1;
  if (huffman) return false;
  const bool context_used = (flags >> 8) & 1;
  const bool context_retained = (flags >> 9) & 1;
  GenericParams params;
  params.template_number = (flags >> 10) & 3;
  RefineParams refine;
  refine.template_number = (flags >> 12) & 1;
  const int at_count = params.template_number == 0 ? 4 : 1;
  if (!reader.Has(2 * at_count)) return false;
  for (int i = 0; i < 2 * at_count; ++i) params.at[i] = reader.S8();
  if (refine_aggregate && refine.template_number == 0) {
    if (!reader.Has(4)) return false;
    for (int i = 0; i < 4; ++i) refine.at[i] = reader.S8();
  }
  if (!reader.Has(8)) return false;
  const uint32_t exported_count = reader.U32();
  const uint32_t new_count = reader.U32();
  if (new_count > kMaxSymbols || exported_count > kMaxSymbols) return false;

  std::vector<std::shared_ptr<const Jbig2Bitmap>> input;
  uint32_t last_dictionary = 0;
  bool have_last = false;
  for (uint32_t referred : segment.referred) {
    auto found = symbols_.find(referred);
    if (found != symbols_.end()) {
      input.insert(input.end(), found->second.begin(), found->second.end());
      last_dictionary = referred;
      have_last = true;
    }
  }
  if (input.size() + new_count > kMaxSymbols) return false;
  MqDecoder decoder(reader.here(), reader.left());
  TextDecoders decoders;
  if (context_used && have_last) {
    // Only the bitmap coding contexts carry over; the integer decoders start afresh.
    auto found = retained_.find(last_dictionary);
    if (found != retained_.end()) {
      decoders.generic = found->second.generic;
      decoders.refine = found->second.refine;
    }
  }
  int code_length = 0;
  while ((size_t{1} << code_length) < input.size() + new_count) ++code_length;
  decoders.SetCodeLength(code_length);

  std::vector<std::shared_ptr<const Jbig2Bitmap>> all = input;
  const size_t first_new = all.size();
  int64_t class_height = 0;
  while (all.size() - first_new < new_count) {
    int32_t delta = 0;
    if (!decoders.dh.Decode(&decoder, &delta)) return false;
    class_height += delta;
    if (class_height <= 0 || class_height > kMaxDimension) return false;
    int64_t symbol_width = 0;
    for (;;) {
      if (!decoders.dw.Decode(&decoder, &delta)) break;
      symbol_width += delta;
      if (symbol_width <= 0 || symbol_width > kMaxDimension ||
          all.size() - first_new >= new_count || decoder.exhausted()) {
        return false;
      }
      symbol_pixels_ += static_cast<size_t>(symbol_width * class_height);
      if (symbol_pixels_ > kMaxSymbolPixels) return false;
      const int width = static_cast<int>(symbol_width);
      const int height = static_cast<int>(class_height);
      Jbig2Bitmap symbol;
      if (!refine_aggregate) {
        params.width = width;
        params.height = height;
        symbol = DecodeGenericArithmetic(params, &decoder, &decoders.generic);
      } else {
        int32_t instances = 0;
        if (!decoders.ai.Decode(&decoder, &instances) || instances < 1) return false;
        if (instances == 1) {
          const uint32_t id = decoders.id->Decode(&decoder);
          int32_t dx = 0;
          int32_t dy = 0;
          if (id >= all.size() || !decoders.rdx.Decode(&decoder, &dx) ||
              !decoders.rdy.Decode(&decoder, &dy)) {
            return false;
          }
          symbol = DecodeRefinement(width, height, refine, *all[id], dx, dy, false, &decoder,
                                    &decoders.refine);
        } else {
          TextParams text;
          text.width = width;
          text.height = height;
          text.instances = static_cast<uint32_t>(instances);
          text.refine = true;
          text.refine_params = refine;
          if (!DecodeText(text, all, &decoder, &decoders, &symbol)) return false;
        }
      }
      all.push_back(std::make_shared<const Jbig2Bitmap>(std::move(symbol)));
    }
  }
  // Which of the input and new symbols the dictionary exports, as alternating runs.
  std::vector<std::shared_ptr<const Jbig2Bitmap>> exported;
  size_t index = 0;
  bool flag = false;
  while (index < all.size()) {
    int32_t run = 0;
    if (!decoders.ex.Decode(&decoder, &run) || run < 0 ||
        static_cast<size_t>(run) > all.size() - index) {
      return false;
    }
    if (flag) exported.insert(exported.end(), all.begin() + index, all.begin() + index + run);
    index += static_cast<size_t>(run);
    flag = !flag;
  }
  symbols_[segment.number] = std::move(exported);
  if (context_retained) retained_[segment.number] = std::move(decoders);
  return true;
}

bool Jbig2Decoder::TextRegion(const Segment& segment, const uint8_t* data, size_t size) {
  if (!have_page_) return false;
  Reader reader(data, size);
  RegionInfo info;
  if (!ReadRegionInfo(&reader, &info) || !reader.Has(2)) return false;
  const uint16_t flags = reader.U16();
  if (flags & 1) return false;  // Huffman coding
  TextParams text;
  text.width = info.width;
  text.height = info.height;
  text.refine = (flags >> 1) & 1;
  text.strips = 1 << ((flags >> 2) & 3);
  text.corner = (flags >> 4) & 3;
  text.transposed = (flags >> 6) & 1;
  text.op = (flags >> 7) & 3;
  text.default_pixel = (flags >> 9) & 1;
  text.ds_offset = (flags >> 10) & 31;
  if (text.ds_offset > 15) text.ds_offset -= 32;
  text.refine_params.template_number = (flags >> 15) & 1;
  if (text.refine && text.refine_params.template_number == 0) {
    if (!reader.Has(4)) return false;
    for (int i = 0; i < 4; ++i) text.refine_params.at[i] = reader.S8();
  }
  if (!reader.Has(4)) return false;
  text.instances = reader.U32();

  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  for (uint32_t referred : segment.referred) {
    auto found = symbols_.find(referred);
    if (found != symbols_.end()) {
      symbols.insert(symbols.end(), found->second.begin(), found->second.end());
    }
  }
  int code_length = 0;
  while ((size_t{1} << code_length) < symbols.size()) ++code_length;
  MqDecoder decoder(reader.here(), reader.left());
  TextDecoders decoders;
  decoders.SetCodeLength(code_length);
  Jbig2Bitmap region;
  if (!DecodeText(text, symbols, &decoder, &decoders, &region)) return false;
  if (segment.type == kIntermediateTextRegion) {
    regions_[segment.number] = std::move(region);
  } else {
    PlaceRegion(region, info.x, info.y, info.op);
  }
  return true;
}

bool Jbig2Decoder::RefinementRegion(const Segment& segment, const uint8_t* data, size_t size) {
  if (!have_page_) return false;
  Reader reader(data, size);
  RegionInfo info;
  if (!ReadRegionInfo(&reader, &info) || !reader.Has(1)) return false;
  const uint8_t flags = reader.U8();
  RefineParams refine;
  refine.template_number = flags & 1;
  const bool typical = (flags >> 1) & 1;
  if (refine.template_number == 0) {
    if (!reader.Has(4)) return false;
    for (int i = 0; i < 4; ++i) refine.at[i] = reader.S8();
  }
  // The reference: an intermediate region this one refers to, else the page beneath it.
  const Jbig2Bitmap* reference = nullptr;
  Jbig2Bitmap page_part;
  for (uint32_t referred : segment.referred) {
    auto found = regions_.find(referred);
    if (found != regions_.end()) reference = &found->second;
  }
  if (!reference) {
    page_part = Jbig2Bitmap(info.width, info.height);
    page_part.Compose(page_, -info.x, -info.y, 4);
    reference = &page_part;
  }
  MqDecoder decoder(reader.here(), reader.left());
  std::vector<MqContext> contexts;
  Jbig2Bitmap region = DecodeRefinement(info.width, info.height, refine, *reference, 0, 0, typical,
                                        &decoder, &contexts);
  if (segment.type == kIntermediateRefinementRegion) {
    regions_[segment.number] = std::move(region);
  } else {
    PlaceRegion(region, info.x, info.y, reference == &page_part ? 4 : info.op);
  }
  return true;
}

bool Jbig2Decoder::PatternDictionary(const Segment& segment, const uint8_t* data, size_t size) {
  Reader reader(data, size);
  if (!reader.Has(7)) return false;
  const uint8_t flags = reader.U8();
  const int width = reader.U8();
  const int height = reader.U8();
  const uint32_t gray_max = reader.U32();
  if (width == 0 || height == 0 || gray_max >= kMaxSymbols ||
      (static_cast<int64_t>(gray_max) + 1) * width > kMaxDimension) {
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
    params.at[0] = -width;
    params.at[1] = 0;
    MqDecoder decoder(reader.here(), reader.left());
    std::vector<MqContext> contexts;
    collective = DecodeGenericArithmetic(params, &decoder, &contexts);
  }
  std::vector<std::shared_ptr<const Jbig2Bitmap>> patterns;
  for (int i = 0; i < count; ++i) {
    Jbig2Bitmap pattern(width, height);
    pattern.Compose(collective, -i * width, 0, 4);
    patterns.push_back(std::make_shared<const Jbig2Bitmap>(std::move(pattern)));
  }
  patterns_[segment.number] = std::move(patterns);
  return true;
}

bool Jbig2Decoder::HalftoneRegion(const Segment& segment, const uint8_t* data, size_t size) {
  if (!have_page_) return false;
  Reader reader(data, size);
  RegionInfo info;
  if (!ReadRegionInfo(&reader, &info) || !reader.Has(21)) return false;
  const uint8_t flags = reader.U8();
  const bool mmr = flags & 1;
  const int template_number = (flags >> 1) & 3;
  const bool enable_skip = (flags >> 3) & 1;
  const int op = (flags >> 4) & 7;
  const int default_pixel = (flags >> 7) & 1;
  const uint32_t grid_width = reader.U32();
  const uint32_t grid_height = reader.U32();
  const int64_t grid_x = static_cast<int32_t>(reader.U32());
  const int64_t grid_y = static_cast<int32_t>(reader.U32());
  const int64_t vector_x = reader.U16();
  const int64_t vector_y = reader.U16();
  if (grid_width == 0 || grid_height == 0 || grid_width > static_cast<uint32_t>(kMaxDimension) ||
      grid_height > static_cast<uint32_t>(kMaxDimension) ||
      static_cast<int64_t>(grid_width) * grid_height > kMaxPagePixels) {
    return false;
  }
  std::vector<std::shared_ptr<const Jbig2Bitmap>> patterns;
  for (uint32_t referred : segment.referred) {
    auto found = patterns_.find(referred);
    if (found != patterns_.end()) patterns = found->second;
  }
  if (patterns.empty()) return false;
  const int pattern_width = patterns[0]->width;
  const int pattern_height = patterns[0]->height;
  const int columns = static_cast<int>(grid_width);
  const int rows = static_cast<int>(grid_height);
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
  if (template_number > 1) params.at[0] = 2;
  params.skip = enable_skip ? &skip : nullptr;
  MqDecoder decoder(reader.here(), reader.left());
  std::vector<MqContext> contexts;
  size_t offset = 0;
  for (int plane = planes - 1; plane >= 0; --plane) {
    Jbig2Bitmap bits;
    if (mmr) {
      size_t consumed = 0;
      bits = DecodeGenericMmr(columns, rows, reader.here() + offset, reader.left() - offset,
                              &consumed);
      offset = std::min(reader.left(), offset + consumed);
    } else {
      bits = DecodeGenericArithmetic(params, &decoder, &contexts);
    }
    if (plane < planes - 1) {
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
      if (x <= -kMaxDimension || x >= kMaxDimension || y <= -kMaxDimension || y >= kMaxDimension) {
        continue;
      }
      const uint32_t value = values[static_cast<size_t>(m) * columns + n];
      const Jbig2Bitmap& pattern = *patterns[std::min<size_t>(value, patterns.size() - 1)];
      region.Compose(pattern, static_cast<int>(x), static_cast<int>(y), op);
      drawn += static_cast<int64_t>(pattern_width) * pattern_height;
      if (drawn > kMaxPlacedPixels) return false;
    }
  }
  if (segment.type == kIntermediateHalftoneRegion) {
    regions_[segment.number] = std::move(region);
  } else {
    PlaceRegion(region, info.x, info.y, info.op);
  }
  return true;
}

int Jbig2Decoder::Rows(int width, int rows, RowSink* sink) const {
  std::vector<uint8_t> row((static_cast<size_t>(width) + 7) / 8);
  const int count = std::min(rows, page_.height);
  for (int y = 0; y < count; ++y) {
    std::fill(row.begin(), row.end(), 0xFF);
    for (int x = 0; x < std::min(width, page_.width); ++x) {
      if (page_.pixels[static_cast<size_t>(y) * page_.width + x]) {
        row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      }
    }
    sink->Row(row.data());
  }
  return count;
}

}  // namespace engine::image
