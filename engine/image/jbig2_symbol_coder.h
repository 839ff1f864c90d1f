// The values that symbol dictionaries and text regions code, read in either of their two
// codings: the arithmetic integer procedures or Huffman tables. Dictionary and region
// decoding is written once against SymbolCoder.
#ifndef ENGINE_IMAGE_JBIG2_SYMBOL_CODER_H_
#define ENGINE_IMAGE_JBIG2_SYMBOL_CODER_H_

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/jbig2_arithmetic.h"
#include "engine/image/jbig2_bitmap.h"
#include "engine/image/jbig2_generic.h"
#include "engine/image/jbig2_huffman.h"

namespace engine::image {

enum class Jbig2Value {
  // Symbol dictionaries: height class delta height, delta width, collective bitmap size,
  // aggregate instance count, export run length.
  kDh,
  kDw,
  kBmSize,
  kAggInst,
  kEx,
  // Text regions: strip delta T, first S, delta S, T within the strip, refinement flag,
  // and the refinement's delta width, delta height, offsets and data size.
  kDt,
  kFs,
  kDs,
  kIt,
  kRi,
  kRdw,
  kRdh,
  kRdx,
  kRdy,
  kRsize,
};
constexpr int kJbig2ValueCount = static_cast<int>(Jbig2Value::kRsize) + 1;

// The arithmetic decoders of symbol dictionary and text region decoding, kept together
// because a symbol dictionary shares them across its symbols (and may retain them for the
// next one).
struct TextDecoders {
  IntegerDecoder dh, dw, ex, ai, dt, fs, ds, it, ri, rdw, rdh, rdx, rdy;
  std::shared_ptr<SymbolIdDecoder> id;
  std::vector<MqContext> generic;
  std::vector<MqContext> refine;

  void SetCodeLength(int length) {
    if (!id || id->code_length() != length) id = std::make_shared<SymbolIdDecoder>(length);
  }
};

class SymbolCoder {
 public:
  virtual ~SymbolCoder() = default;

  virtual Jbig2Result Decode(Jbig2Value kind, int64_t* value) = 0;
  // A value that may not be out of band.
  bool DecodeValue(Jbig2Value kind, int64_t* value) {
    return Decode(kind, value) == Jbig2Result::kValue;
  }
  virtual bool DecodeId(uint32_t* id) = 0;
  // Decodes a `width` x `height` refinement of `reference` placed at (dx, dy).
  virtual bool Refine(int width, int height, const RefineParams& params,
                      const Jbig2Bitmap& reference, int dx, int dy, Jbig2Bitmap* out) = 0;
  // Whether the data has run out, so that decoding on is pointless.
  virtual bool exhausted() const = 0;
};

class ArithmeticSymbolCoder : public SymbolCoder {
 public:
  ArithmeticSymbolCoder(MqDecoder* decoder, TextDecoders* decoders)
      : decoder_(decoder), decoders_(decoders) {}

  Jbig2Result Decode(Jbig2Value kind, int64_t* value) override;
  bool DecodeId(uint32_t* id) override;
  bool Refine(int width, int height, const RefineParams& params, const Jbig2Bitmap& reference,
              int dx, int dy, Jbig2Bitmap* out) override;
  bool exhausted() const override { return decoder_->exhausted(); }

 private:
  MqDecoder* decoder_;
  TextDecoders* decoders_;
};

// Huffman coding: each value through its table; T within the strip and the refinement flag
// as plain bits; refinement bitmaps arithmetically coded in byte-aligned blocks whose size
// precedes them.
class HuffmanSymbolCoder : public SymbolCoder {
 public:
  explicit HuffmanSymbolCoder(Jbig2BitReader* reader) : reader_(reader) {}

  void SetTable(Jbig2Value kind, const HuffmanTable* table) {
    tables_[static_cast<int>(kind)] = table;
  }
  void SetStripBits(int bits) { strip_bits_ = bits; }
  // Symbol IDs are coded by `table`, or when it is null as `code_length` plain bits.
  void SetIdCoding(const HuffmanTable* table, int code_length) {
    id_table_ = table;
    id_length_ = code_length;
  }
  Jbig2BitReader* reader() { return reader_; }

  Jbig2Result Decode(Jbig2Value kind, int64_t* value) override;
  bool DecodeId(uint32_t* id) override;
  bool Refine(int width, int height, const RefineParams& params, const Jbig2Bitmap& reference,
              int dx, int dy, Jbig2Bitmap* out) override;
  bool exhausted() const override { return false; }

 private:
  Jbig2BitReader* reader_;
  std::array<const HuffmanTable*, kJbig2ValueCount> tables_{};
  int strip_bits_ = 0;
  const HuffmanTable* id_table_ = nullptr;
  int id_length_ = 0;
  std::vector<MqContext> refine_contexts_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_SYMBOL_CODER_H_
