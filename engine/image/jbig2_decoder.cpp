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
  kImmediateTextRegion = 6,
  kImmediateLosslessTextRegion = 7,
  kImmediateGenericRegion = 38,
  kImmediateLosslessGenericRegion = 39,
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
  int8_t x;
  int8_t y;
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
  int8_t at[8] = {3, -1, -3, -1, 2, -2, -2, -2};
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

// Generic region decoding with MMR (Group 4 coding, 1 = black).
Jbig2Bitmap DecodeGenericMmr(int width, int height, const uint8_t* data, size_t size) {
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
  return bitmap;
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
    case kImmediateGenericRegion:
    case kImmediateLosslessGenericRegion:
      return GenericRegion(segment, data, size);
    case kSymbolDictionary:
      return SymbolDictionary(segment, data, size);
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
  PlaceRegion(region, info.x, info.y, info.op);
  return true;
}

bool Jbig2Decoder::SymbolDictionary(const Segment& segment, const uint8_t* data, size_t size) {
  Reader reader(data, size);
  if (!reader.Has(2)) return false;
  const uint16_t flags = reader.U16();
  const bool huffman = flags & 1;
  const bool refine_aggregate = (flags >> 1) & 1;
  if (huffman || refine_aggregate) return false;
  GenericParams params;
  params.template_number = (flags >> 10) & 3;
  const int at_count = params.template_number == 0 ? 4 : 1;
  if (!reader.Has(2 * at_count + 8)) return false;
  for (int i = 0; i < 2 * at_count; ++i) params.at[i] = reader.S8();
  const uint32_t exported_count = reader.U32();
  const uint32_t new_count = reader.U32();
  if (new_count > kMaxSymbols || exported_count > kMaxSymbols) return false;

  std::vector<std::shared_ptr<const Jbig2Bitmap>> input;
  for (uint32_t referred : segment.referred) {
    auto found = symbols_.find(referred);
    if (found != symbols_.end()) {
      input.insert(input.end(), found->second.begin(), found->second.end());
    }
  }
  MqDecoder decoder(reader.here(), reader.left());
  std::vector<MqContext> contexts;
  IntegerDecoder height_delta;
  IntegerDecoder width_delta;
  IntegerDecoder export_run;
  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  int64_t class_height = 0;
  while (symbols.size() < new_count) {
    int32_t delta = 0;
    if (!height_delta.Decode(&decoder, &delta)) return false;
    class_height += delta;
    if (class_height <= 0 || class_height > kMaxDimension) return false;
    int64_t symbol_width = 0;
    for (;;) {
      if (!width_delta.Decode(&decoder, &delta)) break;
      symbol_width += delta;
      if (symbol_width <= 0 || symbol_width > kMaxDimension || symbols.size() >= new_count) {
        return false;
      }
      symbol_pixels_ += static_cast<size_t>(symbol_width * class_height);
      if (symbol_pixels_ > kMaxSymbolPixels) return false;
      params.width = static_cast<int>(symbol_width);
      params.height = static_cast<int>(class_height);
      symbols.push_back(std::make_shared<const Jbig2Bitmap>(
          DecodeGenericArithmetic(params, &decoder, &contexts)));
    }
  }
  // Which of the input and new symbols the dictionary exports, as alternating runs.
  std::vector<std::shared_ptr<const Jbig2Bitmap>> exported;
  const size_t total = input.size() + symbols.size();
  size_t index = 0;
  bool flag = false;
  while (index < total) {
    int32_t run = 0;
    if (!export_run.Decode(&decoder, &run) || run < 0 || static_cast<size_t>(run) > total - index) {
      return false;
    }
    if (flag) {
      for (size_t i = index; i < index + static_cast<size_t>(run); ++i) {
        exported.push_back(i < input.size() ? input[i] : symbols[i - input.size()]);
      }
    }
    index += static_cast<size_t>(run);
    flag = !flag;
  }
  symbols_[segment.number] = std::move(exported);
  return true;
}

bool Jbig2Decoder::TextRegion(const Segment& segment, const uint8_t* data, size_t size) {
  if (!have_page_) return false;
  Reader reader(data, size);
  RegionInfo info;
  if (!ReadRegionInfo(&reader, &info) || !reader.Has(2)) return false;
  const uint16_t flags = reader.U16();
  const bool huffman = flags & 1;
  const bool refine = (flags >> 1) & 1;
  if (huffman || refine) return false;
  const int strips = 1 << ((flags >> 2) & 3);
  const int corner = (flags >> 4) & 3;
  const bool transposed = (flags >> 6) & 1;
  const int op = (flags >> 7) & 3;
  const int default_pixel = (flags >> 9) & 1;
  int ds_offset = (flags >> 10) & 31;
  if (ds_offset > 15) ds_offset -= 32;
  if (!reader.Has(4)) return false;
  const uint32_t instances = reader.U32();

  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  for (uint32_t referred : segment.referred) {
    auto found = symbols_.find(referred);
    if (found != symbols_.end()) {
      symbols.insert(symbols.end(), found->second.begin(), found->second.end());
    }
  }
  if (symbols.empty()) return false;
  int code_length = 0;
  while ((size_t{1} << code_length) < symbols.size()) ++code_length;

  enum Corner { kBottomLeft = 0, kTopLeft = 1, kBottomRight = 2, kTopRight = 3 };
  Jbig2Bitmap region(info.width, info.height, static_cast<uint8_t>(default_pixel));
  MqDecoder decoder(reader.here(), reader.left());
  IntegerDecoder dt_decoder, fs_decoder, ds_decoder, it_decoder;
  SymbolIdDecoder id_decoder(code_length);
  int32_t value = 0;
  if (!dt_decoder.Decode(&decoder, &value)) return false;
  int64_t strip_t = -static_cast<int64_t>(value) * strips;
  int64_t first_s = 0;
  int64_t placed_pixels = 0;
  uint32_t placed = 0;
  while (placed < instances && !decoder.exhausted()) {
    if (!dt_decoder.Decode(&decoder, &value)) return false;
    strip_t += static_cast<int64_t>(value) * strips;
    bool first = true;
    int64_t s = 0;
    for (;;) {
      if (first) {
        if (!fs_decoder.Decode(&decoder, &value)) return false;
        first_s += value;
        s = first_s;
        first = false;
      } else {
        if (!ds_decoder.Decode(&decoder, &value)) break;
        s += static_cast<int64_t>(value) + ds_offset;
      }
      int32_t current_t = 0;
      if (strips > 1 && !it_decoder.Decode(&decoder, &current_t)) return false;
      const int64_t t = strip_t + current_t;
      const uint32_t id = id_decoder.Decode(&decoder);
      if (id >= symbols.size()) return false;
      const Jbig2Bitmap& symbol = *symbols[id];
      const int64_t w = symbol.width;
      const int64_t h = symbol.height;
      if (!transposed && (corner == kTopRight || corner == kBottomRight)) s += w - 1;
      if (transposed && (corner == kBottomLeft || corner == kBottomRight)) s += h - 1;
      int64_t x;
      int64_t y;
      const int64_t along = s;
      const int64_t across = t;
      const int64_t u = transposed ? across : along;
      const int64_t v = transposed ? along : across;
      const bool right = corner == kTopRight || corner == kBottomRight;
      const bool bottom = corner == kBottomLeft || corner == kBottomRight;
      x = right ? u - w + 1 : u;
      y = bottom ? v - h + 1 : v;
      if (x > -kMaxDimension && x < kMaxDimension && y > -kMaxDimension && y < kMaxDimension) {
        region.Compose(symbol, static_cast<int>(x), static_cast<int>(y), op);
      }
      if (!transposed && (corner == kTopLeft || corner == kBottomLeft)) s += w - 1;
      if (transposed && (corner == kTopLeft || corner == kTopRight)) s += h - 1;
      placed_pixels += w * h;
      if (++placed >= instances || placed_pixels > kMaxPlacedPixels || decoder.exhausted()) break;
      if (std::llabs(s) > (int64_t{1} << 40) || std::llabs(strip_t) > (int64_t{1} << 40)) {
        return false;
      }
    }
  }
  PlaceRegion(region, info.x, info.y, info.op);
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
