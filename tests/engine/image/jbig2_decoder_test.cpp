// JBIG2Decode images from hand-built segment streams: page information, MMR generic
// regions with combination operators, striped pages of unknown height, global segments,
// Huffman-coded symbol dictionaries and text regions with standard and custom tables,
// unsupported and damaged data; and the corpus's JBIG2 images. (Arithmetic regions are
// checked on the corpus.)
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/image/image_decoder.h"
#include "engine/image/jbig2_decoder.h"
#include "tests/engine/image/image_test_support.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace engine::image {
namespace {

std::string U32(uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

// One segment on page 1 that refers to up to four segments numbered below 256.
std::string Segment(uint32_t number, int type, const std::string& data,
                    const std::vector<int>& referred = {}) {
  std::string header =
      U32(number) + static_cast<char>(type) + static_cast<char>(referred.size() << 5);
  for (int segment : referred) header += static_cast<char>(segment);
  return header + '\1' + U32(static_cast<uint32_t>(data.size())) + data;
}

// A page of white pixels, or with `black` of black ones where no region draws.
std::string PageInfo(uint32_t number, uint32_t width, uint32_t height, bool black = false) {
  return Segment(number, 48,
                 U32(width) + U32(height) + U32(0) + U32(0) + static_cast<char>(black ? 4 : 0) +
                     std::string(height == 0xFFFFFFFF ? "\x80\x00" : "\0\0", 2));
}

// An immediate generic region coded with MMR.
std::string MmrRegion(uint32_t number, int width, int height, int x, int y, int op,
                      const std::string& bits) {
  return Segment(
      number, 38,
      U32(width) + U32(height) + U32(x) + U32(y) + static_cast<char>(op) + '\1' + Bits(bits));
}

const char kEofb[] = "000000000001 000000000001";
// Group 4 rows of 8 pixels: WWWBBBWW twice; one all-black row.
const std::string kTwoRows = std::string("0011000101 111") + kEofb;
const std::string kBlackRow = std::string("001 00110101 000101") + kEofb;

std::string Row(const DecodedImage& image, int y) {
  std::string row;
  for (int level : GreyRow(image, y)) row += level == 255 ? '1' : '0';
  return row;
}

// Decodes an 8-pixel-wide JBIG2 image of `height` rows; null when it fails.
std::shared_ptr<const DecodedImage> DecodeJbig2(const std::string& data, int height) {
  ImageFixture fixture;
  return fixture.Decode(fixture.Stream("/Width 8 /Height " + std::to_string(height) +
                                           " /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                           "/Filter /JBIG2Decode",
                                       data));
}

TEST(Jbig2DecoderTest, DecodesSegmentStreams) {
  struct Case {
    const char* name;
    std::string data;
    std::string globals;
    std::vector<std::string> rows;
  } cases[] = {
      {"mmr region",
       PageInfo(0, 8, 2) + MmrRegion(1, 8, 2, 0, 0, 0, kTwoRows) + Segment(2, 49, ""),
       "",
       {"11100011", "11100011"}},
      {"xor over a black row",
       PageInfo(0, 8, 1) + MmrRegion(1, 8, 1, 0, 0, 0, kBlackRow) +
           MmrRegion(2, 8, 2, 0, 0, 2, kTwoRows),
       "",
       {"00011100"}},
      {"region placed lower",
       PageInfo(0, 8, 3) + MmrRegion(1, 8, 2, 0, 1, 4, kTwoRows),
       "",
       {"11111111", "11100011", "11100011"}},
      {"striped page of unknown height",
       PageInfo(0, 8, 0xFFFFFFFF) + MmrRegion(1, 8, 1, 0, 0, 0, kBlackRow) + Segment(2, 50, U32(1)),
       "",
       {"00000000", "11111111"}},
      {"regions far off the page at the extreme positions",
       PageInfo(0, 8, 2) + MmrRegion(1, 8, 2, INT32_MIN, 0, 0, kTwoRows) +
           MmrRegion(2, 8, 2, 0, INT32_MAX, 0, kTwoRows),
       "",
       {"11111111", "11111111"}},
      {"black page without regions",
       PageInfo(0, 8, 2, true) + Segment(1, 49, ""),
       "",
       {"00000000", "00000000"}},
      // A region covering the whole page is combined with the page's default pixels.
      {"or over a black page",
       PageInfo(0, 8, 2, true) + MmrRegion(1, 8, 2, 0, 0, 0, kTwoRows),
       "",
       {"00000000", "00000000"}},
      {"and over a black page",
       PageInfo(0, 8, 2, true) + MmrRegion(1, 8, 2, 0, 0, 1, kTwoRows),
       "",
       {"11100011", "11100011"}},
      {"xnor over a white page",
       PageInfo(0, 8, 2) + MmrRegion(1, 8, 2, 0, 0, 3, kTwoRows),
       "",
       {"00011100", "00011100"}},
      {"replace over a black page",
       PageInfo(0, 8, 2, true) + MmrRegion(1, 8, 2, 0, 0, 4, kTwoRows),
       "",
       {"11100011", "11100011"}},
      {"page information in the globals",
       MmrRegion(1, 8, 2, 0, 0, 0, kTwoRows),
       PageInfo(0, 8, 2),
       {"11100011", "11100011"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    const int height = static_cast<int>(c.rows.size());
    QPDFObjectHandle image =
        fixture.Stream("/Width 8 /Height " + std::to_string(height) +
                           " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
                       c.data);
    if (!c.globals.empty()) {
      QPDFObjectHandle params = QPDFObjectHandle::newDictionary();
      params.replaceKey("/JBIG2Globals", fixture.Stream("", c.globals));
      image.getDict().replaceKey("/DecodeParms", params);
    }
    auto decoded = fixture.Decode(image);
    ASSERT_NE(decoded, nullptr);
    for (int y = 0; y < height; ++y) EXPECT_EQ(Row(*decoded, y), c.rows[y]) << y;
  }
}

TEST(Jbig2DecoderTest, UnsupportedAndDamagedData) {
  const std::string page = PageInfo(0, 8, 2);
  // A refinement region of no size, no segments, a region before the page information, a
  // cut page information: the image is dropped rather than shown wrong.
  for (const std::string& data :
       {page + Segment(1, 42, std::string(30, '\0')), std::string("no segments"),
        MmrRegion(1, 8, 2, 0, 0, 0, kTwoRows), page.substr(0, 15)}) {
    ImageFixture fixture;
    EXPECT_EQ(fixture.Decode(fixture.Stream("/Width 8 /Height 2 /ColorSpace /DeviceGray "
                                            "/BitsPerComponent 1 /Filter /JBIG2Decode",
                                            data)),
              nullptr);
  }
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    std::string data = PageInfo(0, 64, 64);
    // Generic (arithmetic or MMR), symbol dictionary or text region header, then noise.
    const int types[] = {38, 0, 6};
    std::string body = U32(64) + U32(64) + U32(0) + U32(0) + '\0';
    std::string noise(static_cast<size_t>(20 + random() % 200), '\0');
    for (char& ch : noise) ch = static_cast<char>(random());
    const int type = types[round % 3];
    data += Segment(1, type, type == 38 ? body + noise : noise);
    ImageFixture fixture;
    auto decoded = fixture.Decode(fixture.Stream(
        "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
        data));
    if (decoded) EXPECT_EQ(decoded->width, 64);
  }
}

// A Huffman-coded symbol dictionary (segment 1) of one height class of two symbols 2 pixels
// high: the class's codes in `class_bits` (height delta in table B.4, width deltas and
// out-of-band in B.2, the collective bitmap size in B.1), then `bitmap` after the byte
// boundary, then both symbols exported (runs 0 and 2 in B.1).
std::string HuffmanDictionary(const std::string& class_bits, const std::string& bitmap) {
  return Segment(
      1, 0,
      std::string("\0\1", 2) + U32(2) + U32(2) + Bits(class_bits) + bitmap + Bits("00000 00010"));
}

// Widths 2 and 3, uncompressed: 11 101 over 11 010.
const std::string kUncompressedClass = "10 110 10 111111 00000";
const std::string kUncompressedBitmap = Bits("11101000 11010000");
// Widths 3 and 5 sharing the MMR rows WWWBBBWW twice (5 bytes).
const std::string kMmrClass = "10 1110000 110 111111 00101";
const std::string kMmrBitmap = Bits(kTwoRows);

// The symbol ID table of a Huffman text region over `count` symbols: run code 1 (a prefix
// length of 1) coded "0", then that length for each symbol.
std::string SymbolIds(int count = 2) {
  std::string run_lengths(35 * 4, '0');
  run_lengths[7] = '1';
  return run_lengths + std::string(count, '0');
}

// A Huffman text region (segment 3) over the whole 8x2 page that places symbol 0 at the
// left and symbol `second` (coded "0" or "1") two pixels after its right edge, top left
// reference corner; table selection `table_flags`, first S coded as `first_s`.
std::string HuffmanText(uint16_t table_flags, const std::string& first_s, const std::string& ids,
                        const std::vector<int>& referred, const std::string& second = "1") {
  const std::string flags = std::string("\0\x11", 2) + static_cast<char>(table_flags >> 8) +
                            static_cast<char>(table_flags & 0xFF);
  // Strip delta T 1 (B.11) twice, first S, symbol 0, delta S 2 (B.8), symbol 1.
  return Segment(3, 6,
                 U32(8) + U32(2) + U32(0) + U32(0) + '\0' + flags + U32(2) + Bits(ids) +
                     Bits("0 0" + first_s + "0 11010" + second),
                 referred);
}

// A table segment (2): one-bit prefix lengths, two-bit range lengths, values 0 to 3 in one
// line, then the lower and upper range lines' prefix lengths.
std::string FirstSTable(const std::string& lines) {
  return Segment(2, 53, std::string("\x10\0\0\0\0\0\0\0\x04", 9) + Bits(lines));
}

const char kFirstSStandard[] = "00 0000000";  // B.6
const char kFirstSCustom[] = "0 00";
const char kFirstSTable[] = "1 10 0 1";

// A Huffman symbol dictionary (segment 2) over the symbols of segment 1 with one new symbol
// of 6x2 aggregated from both of them, as HuffmanText places them (fixed tables B.11, B.6,
// B.8, two-bit symbol IDs, refinement flags 0); it exports only the new symbol.
std::string AggregateDictionary() {
  // Height 2, width 6 (B.2), 2 instances (B.1).
  const std::string symbol = "10 1110011 00010";
  // Strip delta T 1 twice, first S 0, ID 0, no refinement, delta S 2, ID 1, no refinement.
  const std::string instances = "0 0 00 0000000 00 0 11010 01 0";
  return Segment(2, 0,
                 std::string("\x10\x03", 2) + U32(1) + U32(1) +
                     Bits(symbol + instances + "111111 00010 00001"),
                 {1});
}

TEST(Jbig2DecoderTest, DecodesHuffmanSymbolsAndText) {
  const std::string page = PageInfo(0, 8, 2);
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> rows;
  } cases[] = {
      {"uncompressed height class, standard tables",
       page + HuffmanDictionary(kUncompressedClass, kUncompressedBitmap) +
           HuffmanText(0, kFirstSStandard, SymbolIds(), {1}),
       {"00101011", "00110111"}},
      {"MMR height class",
       page + HuffmanDictionary(kMmrClass, kMmrBitmap) +
           HuffmanText(0, kFirstSStandard, SymbolIds(), {1}),
       {"11110001", "11110001"}},
      {"first S from a table segment",
       page + HuffmanDictionary(kUncompressedClass, kUncompressedBitmap) +
           FirstSTable(kFirstSTable) + HuffmanText(3, kFirstSCustom, SymbolIds(), {1, 2}),
       {"00101011", "00110111"}},
      {"aggregate symbol placed twice",
       page + HuffmanDictionary(kUncompressedClass, kUncompressedBitmap) + AggregateDictionary() +
           HuffmanText(0, kFirstSStandard, SymbolIds(1), {2}, "0"),
       {"00101010", "00110110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = DecodeJbig2(c.data, 2);
    ASSERT_NE(decoded, nullptr);
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(*decoded, y), c.rows[y]) << y;
  }
}

TEST(Jbig2DecoderTest, BadHuffmanDataFails) {
  const std::string page = PageInfo(0, 8, 2);
  const std::string dictionary = HuffmanDictionary(kUncompressedClass, kUncompressedBitmap);
  // Run code 32 (repeat the previous length) as the only code, before any length.
  std::string repeat_first(35 * 4, '0');
  repeat_first[32 * 4 + 3] = '1';
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"dictionary data cut short", page + HuffmanDictionary(kUncompressedClass, "") +
                                        HuffmanText(0, kFirstSStandard, SymbolIds(), {1})},
      {"repeat before any symbol length",
       page + dictionary + HuffmanText(0, kFirstSStandard, repeat_first + "0", {1})},
      {"table with all prefix lengths 0", page + dictionary + FirstSTable("0 10 0 0") +
                                              HuffmanText(3, kFirstSCustom, SymbolIds(), {1, 2})},
      {"user table not referred to",
       page + dictionary + HuffmanText(3, kFirstSCustom, SymbolIds(), {1})},
      {"table selection not allowed",
       page + dictionary + HuffmanText(2, kFirstSStandard, SymbolIds(), {1})},
      {"table of 2^40 values per line",
       page + dictionary + Segment(2, 53, std::string("\x70\0\0\0\0\0\0\0\x04", 9) + "\xFF\xFF") +
           HuffmanText(3, kFirstSCustom, SymbolIds(), {1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeJbig2(c.data, 2), nullptr);
  }
  // Damaged copies of a good stream decode or fail, but always end.
  const std::string good = page + dictionary + FirstSTable(kFirstSTable) +
                           HuffmanText(3, kFirstSCustom, SymbolIds(), {1, 2});
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string data = good;
    for (int i = 0; i < 3; ++i) {
      data[20 + random() % (data.size() - 20)] = static_cast<char>(random());
    }
    auto decoded = DecodeJbig2(data, 2);
    if (decoded) EXPECT_EQ(decoded->width, 8);
  }
}

// The JBIG2 image of a corpus file, decoded; null when the file has none or it fails.
std::shared_ptr<const DecodedImage> DecodeCorpusImage(const std::string& path) {
  auto qpdf = std::make_unique<QPDF>();
  qpdf->setSuppressWarnings(true);
  qpdf->processFile(path.c_str());
  std::vector<QPDFObjectHandle> objects = qpdf->getAllObjects();
  doc::Document document(std::move(qpdf), std::vector<QPDFObjectHandle>{}, true);
  for (QPDFObjectHandle& object : objects) {
    if (object.isStream() && object.getDict().getKey("/Filter").isNameAndEquals("/JBIG2Decode")) {
      return DecodeImage(document, object, nullptr, QPDFObjectHandle::newDictionary(), {});
    }
  }
  return nullptr;
}

// The corpus codes one picture in many ways: Huffman-coded symbols and text, refinement
// regions over intermediate regions and over the page (templates 0 and 1, moved adaptive
// pixels, typical prediction), refined and aggregate symbols, refined text instances,
// retained coding contexts, halftones with skipped cells, combination operators. Each must
// decode to what the plain arithmetically coded one does.
TEST(Jbig2DecoderTest, CorpusCodingsOfOnePictureDecodeAlike) {
  REQUIRE_CORPUS();
  const std::string folder = testing_support::CorpusDir() + "/pdfjs/";
  auto reference = DecodeCorpusImage(folder + "bitmap-symbol.pdf");
  ASSERT_NE(reference, nullptr);
  int ink = 0;
  for (size_t i = 0; i < reference->rgba.size(); i += 4) ink += reference->rgba[i] == 0;
  EXPECT_GT(ink, 1000);
  const char* const kCodings[] = {
      "bitmap-symbol-symhuff-texthuffB10B13",
      "bitmap-symbol-symhuffrefineone",
      "bitmap-symbol-texthuffrefine",
      "bitmap-refine-customat",
      "bitmap-refine-customat-tpgron",
      "bitmap-refine-lossless",
      "bitmap-refine-page-subrect",
      "bitmap-refine-template1",
      "bitmap-composite-or-xor-replace-refine",
      "bitmap-trailing-7fff-stripped-harder-refine",
      "bitmap-symbol-refine",
      "bitmap-symbol-symbolrefineone",
      "bitmap-symbol-symbolrefineone-template1",
      "bitmap-symbol-textrefine",
      "bitmap-symbol-textrefine-customat",
      "bitmap-symbol-context-reuse",
      "bitmap-symbol-empty",
      "bitmap-halftone",
      "bitmap-halftone-10bpp-mmr",
      "bitmap-halftone-grid",
      "bitmap-halftone-skip-dummy",
      "bitmap-composite-and-xnor",
      "bitmap-initially-unknown-size",
      "bitmap-randomaccess",
      "bitmap-stripe-last-implicit",
  };
  for (const char* name : kCodings) {
    SCOPED_TRACE(name);
    auto decoded = DecodeCorpusImage(folder + name + ".pdf");
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, reference->width);
    EXPECT_EQ(decoded->height, reference->height);
    EXPECT_TRUE(decoded->rgba == reference->rgba);
  }
}

// Hashes every row a decoder hands on.
class RowHash : public RowSink {
 public:
  explicit RowHash(size_t row_bytes) : row_bytes_(row_bytes) {}
  void Row(const uint8_t* samples) override {
    for (size_t i = 0; i < row_bytes_; ++i) hash_ = (hash_ ^ samples[i]) * 0x100000001B3u;
  }
  uint64_t hash() const { return hash_; }

 private:
  size_t row_bytes_;
  uint64_t hash_ = 0xCBF29CE484222325u;
};

std::string BufferText(const std::shared_ptr<Buffer>& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The hash of the page that the first JBIG2 image of a corpus file decodes to; 0 when it
// fails.
uint64_t HashCorpusPage(const std::string& path) {
  QPDF qpdf;
  qpdf.setSuppressWarnings(true);
  qpdf.processFile(path.c_str());
  for (QPDFObjectHandle& object : qpdf.getAllObjects()) {
    if (!object.isStream() || !object.getDict().getKey("/Filter").isNameAndEquals("/JBIG2Decode")) {
      continue;
    }
    std::string globals;
    QPDFObjectHandle parms = object.getDict().getKey("/DecodeParms");
    if (parms.isDictionary() && parms.getKey("/JBIG2Globals").isStream()) {
      globals = BufferText(parms.getKey("/JBIG2Globals").getStreamData(qpdf_dl_generalized));
    }
    Jbig2Decoder decoder;
    if (!decoder.Decode(globals, BufferText(object.getRawStreamData()))) return 0;
    const int width = decoder.page().width;
    RowHash rows((static_cast<size_t>(width) + 7) / 8);
    decoder.Rows(width, decoder.page().height, &rows);
    return rows.hash();
  }
  return 0;
}

// Decoded pages of every kind of region stay exactly as they are: a scanned page, generic
// regions of each template with and without typical prediction and moved adaptive pixels,
// symbols and text, refinement, halftones.
TEST(Jbig2DecoderTest, CorpusPagesDecodeToKnownBitmaps) {
  REQUIRE_CORPUS();
  // Most of these code one and the same picture.
  constexpr uint64_t kPicture = 4920874588207444376u;
  const struct {
    const char* name;
    uint64_t hash;
  } kPages[] = {
      {"issue12963", 16751301101136658687u},
      {"issue20439", kPicture},
      {"issue17871_top_right", kPicture},
      {"bitmap-template1-tpgdon", kPicture},
      {"bitmap-template1-customat-tpgdon", kPicture},
      {"bitmap-template2-customat-tpgdon", kPicture},
      {"bitmap-template3-tpgdon", kPicture},
      {"bitmap-template3-customat", kPicture},
      {"bitmap-mmr", kPicture},
      {"bitmap-symbol", kPicture},
      {"bitmap-symbol-textbottomlefttranspose", kPicture},
      {"bitmap-symbol-textrefine-customat", kPicture},
      {"bitmap-refine-customat-tpgron", kPicture},
      {"bitmap-halftone-10bpp", kPicture},
      {"bitmap-halftone-template3", kPicture},
      {"bitmap-composite-and-xnor", kPicture},
  };
  const std::string folder = testing_support::CorpusDir() + "/pdfjs/";
  for (const auto& page : kPages) {
    SCOPED_TRACE(page.name);
    EXPECT_EQ(HashCorpusPage(folder + page.name + ".pdf"), page.hash);
  }
}

}  // namespace
}  // namespace engine::image
