// CCITTFaxDecode images from hand-encoded bit streams: Group 3 one- and two-dimensional,
// Group 4 with every mode, make-up codes, EOLs, byte alignment, BlackIs1 and damaged data.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/image/image_decoder.h"
#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

// Row y of a decoded 1-bit image as '1' for white and '0' for black.
std::string Row(const DecodedImage& image, int y) {
  std::string row;
  // Any grey level other than 0 or 255 shows as '?', so a partial value makes the row comparison
  // fail.
  for (int level : GreyRow(image, y)) row += level == 255 ? '1' : level == 0 ? '0' : '?';
  return row;
}

// The EOL code: eleven zeros and then a one.
const char kEol[] = "000000000001";

// "1000 10 0111" is white run 3, black run 3 and white run 2, giving 11100011. In the make-up
// case, 11011 (white 64) plus 1110 (white 6) gives the 70 white pixels, followed by black run 30.
// With /BlackIs1, the bits invert and /Decode [1 0] inverts them back, so the row is unchanged.
TEST(CcittDecoderTest, DecodesKnownBitStreams) {
  // In Group 3 2D, a tag bit after each EOL picks the coding: 1 for one-dimensional, 0 for
  // two-dimensional. Row 2 is coded against 11100011: VL1 (010) puts the first change at 2, VR1
  // (011) puts the next at 7, and V0 (1) ends the row. In Group 4, pass mode (0001) then V0 leaves
  // row 3 white. In the byte-aligned case, the 10-bit first row gets six zero bits of padding, and
  // three V0 codes repeat the row.
  struct Case {
    const char* name;
    int width;
    int height;
    std::string params;
    std::string data;
    std::string extra;
    std::vector<std::string> rows;
  } cases[] = {
      {"group 3 1D", 8, 1, "/K 0 /Columns 8", Bits("1000 10 0111"), "", {"11100011"}},
      {"group 3 1D make-up codes",
       100,
       1,
       "/K 0 /Columns 100",
       Bits("11011 1110  000001101000"),
       "",
       {std::string(70, '1') + std::string(30, '0')}},
      {"group 3 1D with EOLs",
       8,
       2,
       "/K 0 /Columns 8 /EndOfLine true",
       Bits(std::string(kEol) + "1000 10 0111" + kEol + "0111 0011 1100"),
       "",
       {"11100011", "11000001"}},
      {"group 3 2D",
       8,
       2,
       "/K 2 /Columns 8 /EndOfLine true",
       Bits(std::string(kEol) + "1" + "1000 10 0111" + kEol + "0" + "010 011 1"),
       "",
       {"11100011", "11000001"}},
      {"group 4 every mode",
       8,
       3,
       "/K -1 /Columns 8",
       Bits(std::string("001 1000 10 1") + "010 011 1" + "0001 1" + kEol + kEol),
       "",
       {"11100011", "11000001", "11111111"}},
      {"group 4 byte aligned",
       8,
       2,
       "/K -1 /Columns 8 /EncodedByteAlign true",
       Bits("0011000101 000000 111 00000"),
       "",
       {"11100011", "11100011"}},
      {"black is 1 with inverted decode",
       8,
       1,
       "/K 0 /Columns 8 /BlackIs1 true",
       Bits("1000 10 0111"),
       "/Decode [1 0]",
       {"11100011"}},
      {"columns wider than the image", 4, 1, "/K 0 /Columns 8", Bits("1000 10 0111"), "", {"1110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    // Width and height come from the case; `extra` follows the DecodeParms, as /Decode [1 0] does
    // in the BlackIs1 case.
    auto decoded = fixture.Decode(fixture.Stream(
        "/Width " + std::to_string(c.width) + " /Height " + std::to_string(c.height) +
            " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
            "/DecodeParms << " +
            c.params + " >> " + c.extra,
        c.data));
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->height, c.height);
    for (int y = 0; y < c.height; ++y) EXPECT_EQ(Row(*decoded, y), c.rows[y]) << y;
  }
}

TEST(CcittDecoderTest, StencilMaskAndMissingRows) {
  ImageFixture fixture;
  // Two rows declared, one coded: the second stays unpainted.
  auto decoded =
      fixture.Decode(fixture.Stream("/Width 8 /Height 2 /ImageMask true /Filter /CCITTFaxDecode "
                                    "/DecodeParms << /K 0 /Columns 8 >>",
                                    Bits("1000 10 0111")));
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->is_stencil);
  // White (1) samples are masked out; black (0) ones paint.
  EXPECT_EQ(AlphaRow(*decoded, 0), (std::vector<int>{0, 0, 0, 255, 255, 255, 0, 0}));
  EXPECT_EQ(AlphaRow(*decoded, 1), std::vector<int>(8, 0));
}

TEST(CcittDecoderTest, DamagedDataNeverCrashes) {
  // With a fixed seed, each /K gets 40 streams of 1 to 300 random bytes. A decode may return null,
  // but any image it returns must keep the declared width of 64.
  std::mt19937 random(7);
  for (int k : {-1, 0, 3}) {
    for (int round = 0; round < 40; ++round) {
      std::string data(static_cast<size_t>(1 + random() % 300), '\0');
      for (char& ch : data) ch = static_cast<char>(random());
      ImageFixture fixture;
      auto decoded = fixture.Decode(
          fixture.Stream("/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                         "/Filter /CCITTFaxDecode /DecodeParms << /Columns 64 /K " +
                             std::to_string(k) + " >>",
                         data));
      if (decoded) EXPECT_EQ(decoded->width, 64);
    }
  }
  ImageFixture fixture;
  // Eight zero bytes with no /Columns entry must decode to nothing.
  EXPECT_EQ(fixture.Decode(fixture.Stream("/Width 8 /Height 1 /ColorSpace /DeviceGray "
                                          "/Filter /CCITTFaxDecode /DecodeParms << /K -1 >>",
                                          std::string(8, '\0'))),
            nullptr);
}

}  // namespace
}  // namespace engine::image
