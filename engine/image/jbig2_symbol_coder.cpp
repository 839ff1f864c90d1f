// Reading symbol dictionary and text region values arithmetically or with Huffman tables.
#include "engine/image/jbig2_symbol_coder.h"

namespace engine::image {

Jbig2Result ArithmeticSymbolCoder::Decode(Jbig2Value kind, int64_t* value) {
  // Each kind of value has its own integer decoder in decoders_, which keeps their adaptive
  // contexts apart across calls.
  IntegerDecoder* integer = nullptr;
  switch (kind) {
    case Jbig2Value::kDh:
      integer = &decoders_->dh;
      break;
    case Jbig2Value::kDw:
      integer = &decoders_->dw;
      break;
    case Jbig2Value::kAggInst:
      integer = &decoders_->ai;
      break;
    case Jbig2Value::kEx:
      integer = &decoders_->ex;
      break;
    case Jbig2Value::kDt:
      integer = &decoders_->dt;
      break;
    case Jbig2Value::kFs:
      integer = &decoders_->fs;
      break;
    case Jbig2Value::kDs:
      integer = &decoders_->ds;
      break;
    case Jbig2Value::kIt:
      integer = &decoders_->it;
      break;
    case Jbig2Value::kRi:
      integer = &decoders_->ri;
      break;
    case Jbig2Value::kRdw:
      integer = &decoders_->rdw;
      break;
    case Jbig2Value::kRdh:
      integer = &decoders_->rdh;
      break;
    case Jbig2Value::kRdx:
      integer = &decoders_->rdx;
      break;
    case Jbig2Value::kRdy:
      integer = &decoders_->rdy;
      break;
    case Jbig2Value::kBmSize:
    // These kinds have no arithmetic decoder here and report an error.
    case Jbig2Value::kRsize:
      return Jbig2Result::kError;
  }
  int32_t decoded = 0;
  // A false return from the integer decoder is reported as out-of-band rather than as an error.
  if (!integer->Decode(decoder_, &decoded)) return Jbig2Result::kOob;
  *value = decoded;
  return Jbig2Result::kValue;
}

bool ArithmeticSymbolCoder::DecodeId(uint32_t* id) {
  *id = decoders_->id->Decode(decoder_);
  return true;
}

// Refinement bits come from the same arithmetic decoder as the other values, with contexts kept in
// decoders_->refine. Typical prediction is off.
bool ArithmeticSymbolCoder::Refine(int width, int height, const RefineParams& params,
                                   const Jbig2Bitmap& reference, int dx, int dy, Jbig2Bitmap* out) {
  *out = DecodeRefinement(width, height, params, reference, dx, dy, false, decoder_,
                          &decoders_->refine);
  return true;
}

Jbig2Result HuffmanSymbolCoder::Decode(Jbig2Value kind, int64_t* value) {
  // IT and RI are not table-coded. IT is strip_bits_ plain bits and RI is a single bit.
  if (kind == Jbig2Value::kIt || kind == Jbig2Value::kRi) {
    uint32_t bits = 0;
    if (!reader_->Read(kind == Jbig2Value::kIt ? strip_bits_ : 1, &bits)) {
      return Jbig2Result::kError;
    }
    *value = bits;
    return Jbig2Result::kValue;
  }
  // Other kinds index tables_ by their enum value. A kind without a table is an error.
  const HuffmanTable* table = tables_[static_cast<int>(kind)];
  return table ? table->Decode(reader_, value) : Jbig2Result::kError;
}

bool HuffmanSymbolCoder::DecodeId(uint32_t* id) {
  // Without a symbol ID table, IDs are fixed-width fields of id_length_ bits. An out-of-band or
  // failed table decode returns false.
  if (!id_table_) return reader_->Read(id_length_, id);
  int64_t value = 0;
  if (id_table_->Decode(reader_, &value) != Jbig2Result::kValue) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

bool HuffmanSymbolCoder::Refine(int width, int height, const RefineParams& params,
                                const Jbig2Bitmap& reference, int dx, int dy, Jbig2Bitmap* out) {
  int64_t size = 0;
  // The refinement data is an arithmetic-coded block of `size` bytes starting at the next byte
  // boundary. It is decoded by its own MqDecoder, while refine_contexts_ carry over between calls.
  if (!DecodeValue(Jbig2Value::kRsize, &size) || size < 0) return false;
  reader_->Align();
  if (static_cast<uint64_t>(size) > reader_->bytes_left()) return false;
  MqDecoder decoder(reader_->bytes(), static_cast<size_t>(size));
  *out = DecodeRefinement(width, height, params, reference, dx, dy, false, &decoder,
                          &refine_contexts_);
  // The reader moves past the whole block, however many of its bytes the decoder used.
  return reader_->SkipBytes(static_cast<size_t>(size));
}

}  // namespace engine::image
