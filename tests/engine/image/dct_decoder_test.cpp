// DCTDecode images: grey, RGB and CMYK JPEGs made with libjpeg in the test, reduction while
// decoding, ColorTransform, and damaged data.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image/image_decoder.h"
#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

// A `width` by `height` JPEG of one colour (`components` values), at high quality.
std::string EncodeJpeg(int width, int height, J_COLOR_SPACE space, std::vector<int> colour,
                       bool write_adobe = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The memory destination grows `buffer` as output arrives. The bytes are copied into a string
  // and the buffer is released with std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = static_cast<int>(colour.size());
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  // Quality 98 keeps a flat colour close enough for Near's tolerance of 3 in these cases.
  jpeg_set_quality(&info, 98, TRUE);
  // The Adobe marker is written only when asked; only the inverted CMYK case sets it.
  info.write_Adobe_marker = write_adobe;
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row;
  // One row of the single colour, written again until next_scanline reaches the height.
  for (int x = 0; x < width; ++x) {
    for (int v : colour) row.push_back(static_cast<unsigned char>(v));
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string data(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return data;
}

// Compares each of the four bytes separately. Against the RGB case, 0xC8285AFF stands for 200, 40,
// 90 and 255.
bool Near(uint32_t pixel, uint32_t expected, int tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = (pixel >> shift) & 0xFF;
    int b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The last case declares DeviceGray over an RGB JPEG and still expects blue, so the colour comes
// from the JPEG data. The inverted CMYK case codes all 255s with /Decode [1 0 ...] and still
// expects white.
TEST(DctDecoderTest, DecodesGreyRgbAndCmyk) {
  struct Case {
    const char* name;
    std::string dict;
    std::string data;
    uint32_t expected;
  } cases[] = {
      {"grey", "/ColorSpace /DeviceGray", EncodeJpeg(16, 8, JCS_GRAYSCALE, {100}), 0x646464FF},
      {"rgb", "/ColorSpace /DeviceRGB", EncodeJpeg(16, 8, JCS_RGB, {200, 40, 90}), 0xC8285AFF},
      {"cmyk white", "/ColorSpace /DeviceCMYK", EncodeJpeg(16, 8, JCS_CMYK, {0, 0, 0, 0}),
       0xFFFFFFFF},
      {"inverted cmyk white", "/ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]",
       EncodeJpeg(16, 8, JCS_CMYK, {255, 255, 255, 255}, true), 0xFFFFFFFF},
      {"space from the data when the dictionary disagrees", "/ColorSpace /DeviceGray",
       EncodeJpeg(16, 8, JCS_RGB, {0, 0, 255}), 0x0000FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded = fixture.Decode(fixture.Stream(
        "/Width 16 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode " + c.dict, c.data));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 8);
    EXPECT_TRUE(Near(Pixel(*decoded, 5, 5), c.expected)) << std::hex << Pixel(*decoded, 5, 5);
  }
}

TEST(DctDecoderTest, ReducesWhileDecoding) {
  ImageFixture fixture;
  QPDFObjectHandle image = fixture.Stream(
      "/Width 64 /Height 32 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
      EncodeJpeg(64, 32, JCS_RGB, {10, 200, 30}));
  DecodeOptions options;
  options.max_width = 8;
  options.max_height = 4;
  // 64x32 with limits of 8x4 reduces exactly eightfold on each axis, and source_width keeps the
  // original 64.
  auto decoded = fixture.Decode(image, options);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 4);
  EXPECT_EQ(decoded->source_width, 64);
  EXPECT_TRUE(Near(Pixel(*decoded, 3, 2), 0x0AC81EFF));

  // Twenty-one-fold: eight while decoding, then a box of two; never below the hint.
  options.max_width = 3;
  options.max_height = 1;
  auto smaller = fixture.Decode(image, options);
  ASSERT_NE(smaller, nullptr);
  // The width of 64 with a limit of 3 ends at 4, staying at or above the limit, while the height
  // of 32 with a limit of 1 reaches 1.
  EXPECT_EQ(smaller->width, 4);
  EXPECT_EQ(smaller->height, 1);
}

TEST(DctDecoderTest, ChainedAndInlineData) {
  const std::string jpeg = EncodeJpeg(8, 8, JCS_GRAYSCALE, {50});
  std::string hex;
  for (unsigned char ch : jpeg) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  // '>' is the end-of-data marker of ASCIIHexDecode.
  hex += ">";
  ImageFixture fixture;
  auto chained = fixture.Decode(
      fixture.Stream("/Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                     "/Filter [/ASCIIHexDecode /DCTDecode]",
                     hex));
  ASSERT_NE(chained, nullptr);
  EXPECT_TRUE(Near(Pixel(*chained, 1, 1), 0x323232FF));

  // Inline image dictionaries use the short keys /W, /H, /BPC, /CS and /F, with /AHx and /DCT. The
  // data comes through the pointer argument instead of a stream.
  QPDFObjectHandle dict =
      QPDFObjectHandle::parse("<< /W 8 /H 8 /BPC 8 /CS /DeviceGray /F [/AHx /DCT] >>");
  auto inline_image =
      DecodeImage(fixture.document(), dict, &hex, QPDFObjectHandle::newDictionary(), {});
  ASSERT_NE(inline_image, nullptr);
  EXPECT_TRUE(Near(Pixel(*inline_image, 7, 7), 0x323232FF));
}

TEST(DctDecoderTest, TruncatedDataDecodesWhatArrived) {
  const std::string jpeg = EncodeJpeg(256, 256, JCS_RGB, {0, 0, 255});
  // Cut in the middle of the entropy-coded data after the start of scan.
  const size_t scan = jpeg.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  ImageFixture fixture;
  auto decoded = fixture.Decode(fixture.Stream(
      "/Width 256 /Height 256 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
      jpeg.substr(0, scan + (jpeg.size() - scan) / 2)));
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(Near(Pixel(*decoded, 1, 1), 0x0000FFFF));
}

}  // namespace
}  // namespace engine::image
