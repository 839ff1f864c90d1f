// JBIG2Decode images from hand-built segment streams: page information, MMR generic
// regions with combination operators, striped pages of unknown height, global segments,
// unsupported and damaged data. (Arithmetic regions are checked on the corpus.)
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/image/image_decoder.h"
#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

std::string U32(uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

// One segment with no referred segments, on page 1.
std::string Segment(uint32_t number, int type, const std::string& data) {
  return U32(number) + static_cast<char>(type) + '\0' + '\1' +
         U32(static_cast<uint32_t>(data.size())) + data;
}

std::string PageInfo(uint32_t number, uint32_t width, uint32_t height) {
  return Segment(number, 48,
                 U32(width) + U32(height) + U32(0) + U32(0) + '\0' +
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
  // A refinement region is not decoded: the image is dropped rather than shown wrong.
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

}  // namespace
}  // namespace engine::image
