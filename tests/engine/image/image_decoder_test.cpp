// Decoding of raw-sample images: bit depths, Decode arrays, colour spaces, filters, stencil
// masks, colour-key masks, Mask streams, soft masks, reduction and malformed input.
#include "engine/image/image_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

// Turns a list of byte values from 0 to 255 into raw stream data.
std::string Bytes(std::initializer_list<int> values) {
  std::string data;
  for (int v : values) data.push_back(static_cast<char>(v));
  return data;
}

// zlib-compresses data for FlateDecode streams. The buffer is sized by compressBound, the worst
// case, and is then cut to the length that compress writes back into size.
std::string Deflate(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
           data.size());
  out.resize(size);
  return out;
}

// One grey image of one row: its bit depth, width, raw samples, extra dictionary entries such as
// /Decode, and the grey level expected for each pixel.
struct GreyCase {
  const char* name;
  int bits;
  int width;
  std::string data;
  std::string extra;
  std::vector<int> expected;
};

// Samples scale to 0–255 as value × 255 / (2^bits − 1). For example, the 2-bit byte 0x1B splits
// into 0, 1, 2, 3 and gives 0, 85, 170, 255. A 4-bit 8 gives 136, and 16-bit 0x8000 gives 128.
TEST(ImageDecoderTest, GreySamplesOfEveryDepthAndDecode) {
  // An 11-pixel 1-bit row reads all of 0xB0 and then only the top three bits of 0x60, which are
  // 011. /Decode [1 0] maps 64 to 255 − 64 = 191, and [0.5 1] maps 0 to 127.5, which comes out as
  // 128.
  const GreyCase cases[] = {
      {"1 bit", 1, 8, Bytes({0xB0}), "", {255, 0, 255, 255, 0, 0, 0, 0}},
      {"1 bit, rows ending inside a byte",
       1,
       11,
       Bytes({0xB0, 0x60}),
       "",
       {255, 0, 255, 255, 0, 0, 0, 0, 0, 255, 255}},
      {"2 bits", 2, 4, Bytes({0x1B}), "", {0, 85, 170, 255}},
      {"2 bits, rows ending inside a byte",
       2,
       6,
       Bytes({0x1B, 0xE0}),
       "",
       {0, 85, 170, 255, 255, 170}},
      {"4 bits", 4, 3, Bytes({0x0F, 0x80}), "", {0, 255, 136}},
      {"8 bits", 8, 3, Bytes({0x00, 0x80, 0xFF}), "", {0, 128, 255}},
      {"16 bits", 16, 3, Bytes({0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF}), "", {0, 128, 255}},
      {"8 bits inverted", 8, 3, Bytes({0x00, 0x40, 0xFF}), "/Decode [1 0]", {255, 191, 0}},
      {"1 bit inverted", 1, 4, Bytes({0xA0}), "/Decode [1 0]", {0, 255, 0, 255}},
      {"8 bits narrowed", 8, 2, Bytes({0x00, 0xFF}), "/Decode [0.5 1]", {128, 255}},
  };
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    QPDFObjectHandle image =
        fixture.Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(c.width) +
                           " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent " +
                           std::to_string(c.bits) + " " + c.extra,
                       c.data);
    auto decoded = fixture.Decode(image);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, 1);
    EXPECT_EQ(GreyRow(*decoded, 0), c.expected);
    // With no mask, every pixel is opaque and both alpha flags stay false.
    EXPECT_EQ(AlphaRow(*decoded, 0), std::vector<int>(c.width, 255));
    EXPECT_FALSE(decoded->has_alpha);
    EXPECT_FALSE(decoded->is_stencil);
  }
}

// CMYK with no ink is white. Full ink under an inverted /Decode also reads as no ink, so it is
// white as well.
TEST(ImageDecoderTest, ColourSpaces) {
  struct Case {
    const char* name;
    std::string dict;
    std::string data;
    // Colours are packed as 0xRRGGBBAA, the way Pixel reads them. For example, 4-bit 0xF0 0x80 is
    // 15, 0, 8, which scales to 255, 0, 136 (0x88). At 16 bits, 0xFFFF 0x0000 0x8000 gives FF 00
    // 80.
    std::vector<uint32_t> expected;
  } cases[] = {
      {"rgb 8",
       "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Width 2",
       Bytes({255, 0, 0, 0, 128, 255}),
       {0xFF0000FF, 0x0080FFFF}},
      {"rgb 4",
       "/ColorSpace /DeviceRGB /BitsPerComponent 4 /Width 1",
       Bytes({0xF0, 0x80}),
       {0xFF0088FF}},
      {"rgb 16",
       "/ColorSpace /DeviceRGB /BitsPerComponent 16 /Width 1",
       Bytes({0xFF, 0xFF, 0, 0, 0x80, 0}),
       {0xFF0080FF}},
      {"rgb inverted",
       "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Width 1 /Decode [1 0 1 0 1 0]",
       Bytes({255, 0, 0}),
       {0x00FFFFFF}},
      {"cmyk white",
       "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Width 1",
       Bytes({0, 0, 0, 0}),
       {0xFFFFFFFF}},
      {"cmyk inverted",
       "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Width 1 "
       "/Decode [1 0 1 0 1 0 1 0]",
       Bytes({255, 255, 255, 255}),
       {0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded = fixture.Decode(fixture.Stream("/Subtype /Image /Height 1 " + c.dict, c.data));
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->width, static_cast<int>(c.expected.size()));
    for (size_t x = 0; x < c.expected.size(); ++x) {
      EXPECT_EQ(Pixel(*decoded, static_cast<int>(x), 0), c.expected[x]) << x;
    }
  }
}

TEST(ImageDecoderTest, GenericFiltersAndPredictors) {
  // The 2 × 2 image that every filter chain below must yield: rows 0 64 and 128 255.
  const std::string samples = Bytes({0, 64, 128, 255});
  // PNG Up predictor: each row is a filter byte then the differences to the row above.
  const std::string predicted = Bytes({2, 0, 64, 2, 128, 191});
  struct Case {
    const char* name;
    std::string filter;
    std::string data;
  } cases[] = {
      {"none", "", samples},
      {"flate", "/Filter /FlateDecode", Deflate(samples)},
      {"hex", "/Filter /ASCIIHexDecode", "00 40 80 ff>"},
      {"hex then flate", "/Filter [/ASCIIHexDecode /FlateDecode]",
       [&] {
         // Filters apply in array order, so the deflated bytes are written as lowercase hex for
         // ASCIIHexDecode to undo first. Whitespace between hex digits is skipped and > ends the
         // data.
         std::string hex;
         for (unsigned char ch : Deflate(samples)) {
           static const char kDigits[] = "0123456789abcdef";
           hex += kDigits[ch >> 4];
           hex += kDigits[ch & 15];
         }
         return hex + ">";
       }()},
      {"run length", "/Filter /RunLengthDecode", Bytes({3, 0, 64, 128, 255, 128})},
      {"png predictor",
       "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2 /Colors 1 >>",
       Deflate(predicted)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded = fixture.Decode(fixture.Stream(
        "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 " + c.filter, c.data));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(GreyRow(*decoded, 0), (std::vector<int>{0, 64}));
    EXPECT_EQ(GreyRow(*decoded, 1), (std::vector<int>{128, 255}));
  }
}

// /AHx is the abbreviated ASCIIHexDecode name used in inline images. The dictionary is direct, and
// the data goes in the third argument of DecodeImage, where the fixture's Decode passes nullptr.
TEST(ImageDecoderTest, InlineImageWithAbbreviatedFilter) {
  ImageFixture fixture;
  QPDFObjectHandle dict = QPDFObjectHandle::parse(
      "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /AHx >>");
  const std::string data = "00 80ff>";
  auto decoded =
      DecodeImage(fixture.document(), dict, &data, QPDFObjectHandle::newDictionary(), {});
  ASSERT_NE(decoded, nullptr);
  // Hex 00 80 ff gives the levels 0, 128, 255.
  EXPECT_EQ(GreyRow(*decoded, 0), (std::vector<int>{0, 128, 255}));
}

TEST(ImageDecoderTest, StencilMasks) {
  struct Case {
    const char* name;
    std::string decode;
    std::vector<int> expected;
  } cases[] = {
      {"default decode: 0 paints", "", {0, 255, 0, 255, 255, 255, 255, 255}},
      {"inverted: 1 paints", "/Decode [1 0]", {255, 0, 255, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded = fixture.Decode(
        fixture.Stream("/Width 8 /Height 1 /ImageMask true " + c.decode, Bytes({0xA0})));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->is_stencil);
    EXPECT_TRUE(decoded->has_alpha);
    EXPECT_EQ(AlphaRow(*decoded, 0), c.expected);
  }
}

TEST(ImageDecoderTest, ColourKeyMask) {
  ImageFixture fixture;
  // /Mask [10 20] keys out samples from 10 to 20 with both ends included, so 10 and 20 become
  // transparent while 5 and 21 stay.
  auto decoded = fixture.Decode(
      fixture.Stream("/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [10 20]",
                     Bytes({5, 10, 20, 21})));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(AlphaRow(*decoded, 0), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_TRUE(decoded->has_alpha);

  // For RGB the ranges pair up by component, and a pixel is keyed out only when every component
  // lies inside. (0,255,5) does; (0,255,10) has blue above 9.
  auto rgb = fixture.Decode(fixture.Stream(
      "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 0 250 255 0 9]",
      Bytes({0, 255, 5, 0, 255, 10})));
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(AlphaRow(*rgb, 0), (std::vector<int>{0, 255}));
}

TEST(ImageDecoderTest, SoftMaskAndMatte) {
  ImageFixture fixture;
  QPDFObjectHandle smask = fixture.Stream(
      "/Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({0, 128, 255}));
  QPDFObjectHandle image =
      fixture.Stream("/Width 3 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                     Bytes({255, 0, 0, 255, 0, 0, 255, 0, 0}));
  image.getDict().replaceKey("/SMask", smask);
  auto decoded = fixture.Decode(image);
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->has_soft_mask);
  EXPECT_TRUE(decoded->has_alpha);
  // The soft mask's grey levels become the alpha channel unchanged.
  EXPECT_EQ(AlphaRow(*decoded, 0), (std::vector<int>{0, 128, 255}));
  // The fully opaque pixel keeps its red exactly.
  EXPECT_EQ(Pixel(*decoded, 2, 0), 0xFF0000FFu);

  // Colours premultiplied with a black Matte come back at full strength.
  QPDFObjectHandle matted_mask = fixture.Stream(
      "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [0 0 0]",
      Bytes({128}));
  QPDFObjectHandle matted = fixture.Stream(
      "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", Bytes({128, 64, 0}));
  matted.getDict().replaceKey("/SMask", matted_mask);
  auto unmatted = fixture.Decode(matted);
  ASSERT_NE(unmatted, nullptr);
  // With matte 0, each colour is divided by alpha. At alpha 128, red gives 128 × 255 / 128 = 255
  // and green gives 64 × 255 / 128 = 127.5, shown as 0x7F. Alpha stays 0x80.
  EXPECT_EQ(Pixel(*unmatted, 0, 0), 0xFF7F0080u);
}

TEST(ImageDecoderTest, SoftMaskOverridesColourKey) {
  ImageFixture fixture;
  QPDFObjectHandle smask = fixture.Stream(
      "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({255, 100}));
  QPDFObjectHandle image =
      fixture.Stream("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [0 10]",
                     Bytes({5, 200}));
  image.getDict().replaceKey("/SMask", smask);
  auto decoded = fixture.Decode(image);
  ASSERT_NE(decoded, nullptr);
  // Sample 5 lies inside the /Mask range [0 10] yet keeps alpha 255: when both are present, the
  // /SMask alone sets alpha.
  EXPECT_EQ(AlphaRow(*decoded, 0), (std::vector<int>{255, 100}));
}

TEST(ImageDecoderTest, SoftMaskOfAnotherSizeIsResampled) {
  ImageFixture fixture;
  QPDFObjectHandle smask =
      fixture.Stream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({51}));
  QPDFObjectHandle image = fixture.Stream(
      "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({0, 0, 0, 0}));
  image.getDict().replaceKey("/SMask", smask);
  auto decoded = fixture.Decode(image);
  ASSERT_NE(decoded, nullptr);
  // The single mask value 51 spreads over all four pixels of the 2 × 2 image.
  EXPECT_EQ(AlphaRow(*decoded, 0), (std::vector<int>{51, 51}));
  EXPECT_EQ(AlphaRow(*decoded, 1), (std::vector<int>{51, 51}));
}

TEST(ImageDecoderTest, StencilMaskStreamFinerThanImage) {
  ImageFixture fixture;
  QPDFObjectHandle mask = fixture.Stream("/Width 2 /Height 2 /ImageMask true", Bytes({0x40, 0x80}));
  QPDFObjectHandle image = fixture.Stream(
      "/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", Bytes({255, 0, 0}));
  image.getDict().replaceKey("/Mask", mask);
  auto decoded = fixture.Decode(image);
  ASSERT_NE(decoded, nullptr);
  // The output takes the mask's 2 × 2 size, and the one red pixel fills every cell.
  ASSERT_EQ(decoded->width, 2);
  ASSERT_EQ(decoded->height, 2);
  // A /Mask stream sets alpha but does not count as a soft mask.
  EXPECT_FALSE(decoded->has_soft_mask);
  // The mask rows are 01 and 10, and a 1 masks out. So (1,0) and (0,1) are transparent, while
  // (0,0) and (1,1) show opaque red.
  EXPECT_EQ(Pixel(*decoded, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*decoded, 1, 0) & 0xFF, 0u);
  EXPECT_EQ(Pixel(*decoded, 0, 1) & 0xFF, 0u);
  EXPECT_EQ(Pixel(*decoded, 1, 1), 0xFF0000FFu);
}

TEST(ImageDecoderTest, ReducesHugeImagesDrawnSmall) {
  ImageFixture fixture;
  // An 8 by 8 checkerboard of 1-bit samples.
  std::string data;
  // 0xAA and 0x55 alternate, so each row starts with the opposite bit to the row above.
  for (int y = 0; y < 8; ++y) data.push_back(static_cast<char>(y % 2 ? 0x55 : 0xAA));
  QPDFObjectHandle image =
      fixture.Stream("/Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1", data);
  DecodeOptions options;
  options.max_width = 2;
  options.max_height = 2;
  auto reduced = fixture.Decode(image, options);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->width, 2);
  EXPECT_EQ(reduced->height, 2);
  EXPECT_EQ(reduced->source_width, 8);
  // Each 4 × 4 block holds eight 1s and eight 0s, which average 127.5 and show as 128.
  // source_width keeps the declared 8.
  EXPECT_EQ(GreyRow(*reduced, 0), (std::vector<int>{128, 128}));

  options.max_width = 8;
  options.max_height = 3;
  auto wide = fixture.Decode(image, options);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, 8);
  // Asking for at most 3 of 8 rows averages them in pairs and gives 4, so the result can stay
  // above the limit. A width already within its limit of 8 is left alone.
  EXPECT_EQ(wide->height, 4);
}

TEST(ImageDecoderTest, ReductionAveragesAShorterLastBlock) {
  ImageFixture fixture;
  // Five samples in blocks of two: the last block holds one sample alone.
  QPDFObjectHandle image =
      fixture.Stream("/Width 5 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                     Bytes({0, 100, 200, 50, 255}));
  DecodeOptions options;
  options.max_width = 2;
  options.max_height = 1;
  auto reduced = fixture.Decode(image, options);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->width, 3);
  // Averaged in blocks of two: (0 + 100) / 2 = 50 and (200 + 50) / 2 = 125. The lone 255 stays 255
  // and is not halved, and the width is 3 although 2 was asked.
  EXPECT_EQ(GreyRow(*reduced, 0), (std::vector<int>{50, 125, 255}));
  // The short last block stays opaque as well.
  EXPECT_EQ(AlphaRow(*reduced, 0), (std::vector<int>{255, 255, 255}));
}

TEST(ImageDecoderTest, TruncatedDataKeepsTheRowsThatArrived) {
  ImageFixture fixture;
  auto decoded = fixture.Decode(fixture.Stream(
      "/Width 2 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({10, 20, 30})));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(GreyRow(*decoded, 0), (std::vector<int>{10, 20}));
  // Row 1 holds only its first sample, and the missing one reads 0 but stays opaque. Row 2
  // received no data at all, so it is transparent.
  EXPECT_EQ(GreyRow(*decoded, 1), (std::vector<int>{30, 0}));
  EXPECT_EQ(AlphaRow(*decoded, 1), (std::vector<int>{255, 255}));
  EXPECT_EQ(AlphaRow(*decoded, 2), (std::vector<int>{0, 0}));
}

// Each case makes DecodeImage return null. They cover a bad or missing size, a depth of 3, a
// missing or unknown colour space, an unknown or misplaced filter, empty or corrupt data, and a
// /Filter that is not a name.
TEST(ImageDecoderTest, MalformedImagesGiveNull) {
  const char* gray = "/ColorSpace /DeviceGray /BitsPerComponent 8 ";
  struct Case {
    const char* name;
    std::string dict;
    std::string data;
  } cases[] = {
      {"zero width", std::string(gray) + "/Width 0 /Height 1", "x"},
      {"no width", std::string(gray) + "/Height 1", "x"},
      {"negative height", std::string(gray) + "/Width 1 /Height -4", "x"},
      {"huge width", std::string(gray) + "/Width 900000000 /Height 1", "x"},
      {"bits 3", "/ColorSpace /DeviceGray /BitsPerComponent 3 /Width 1 /Height 1", "x"},
      {"no colour space", "/BitsPerComponent 8 /Width 1 /Height 1", "x"},
      {"unknown colour space", "/ColorSpace /Nonsense /BitsPerComponent 8 /Width 1 /Height 1", "x"},
      {"unknown filter", std::string(gray) + "/Width 1 /Height 1 /Filter /Mystery", "x"},
      {"DCT not last", std::string(gray) + "/Width 1 /Height 1 /Filter [/DCTDecode /FlateDecode]",
       "x"},
      {"no data", std::string(gray) + "/Width 1 /Height 1", ""},
      {"corrupt flate", std::string(gray) + "/Width 4 /Height 4 /Filter /FlateDecode",
       "not zlib at all"},
      {"corrupt DCT",
       "/ColorSpace /DeviceRGB /Width 4 /Height 4 /BitsPerComponent 8 "
       "/Filter /DCTDecode",
       "\xFF\xD8\xFF garbage"},
      {"filter not a name", std::string(gray) + "/Width 1 /Height 1 /Filter 12", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    // The 900000000-wide image is refused outright, unlike the 100000 × 100000 image below, which
    // does decode.
    EXPECT_EQ(fixture.Decode(fixture.Stream(c.dict, c.data)), nullptr);
  }
  ImageFixture fixture;
  // Objects that are not streams also give null.
  EXPECT_EQ(fixture.Decode(QPDFObjectHandle::newInteger(4)), nullptr);
  EXPECT_EQ(fixture.Decode(QPDFObjectHandle::newNull()), nullptr);
}

TEST(ImageDecoderTest, HugeDeclaredSizeWithLittleDataStaysBounded) {
  ImageFixture fixture;
  // 10^10 declared pixels over 1000 bytes of data still decode, but to no more than
  // kMaxDecodedPixels, while source_width reports the declared 100000.
  auto decoded = fixture.Decode(
      fixture.Stream("/Width 100000 /Height 100000 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                     "/Filter /FlateDecode",
                     Deflate(std::string(1000, '\x7f'))));
  ASSERT_NE(decoded, nullptr);
  // The product is taken in 64 bits because 100000 × 100000 overflows int.
  EXPECT_LE(static_cast<int64_t>(decoded->width) * decoded->height, kMaxDecodedPixels);
  EXPECT_EQ(decoded->source_width, 100000);
}

}  // namespace
}  // namespace engine::image
