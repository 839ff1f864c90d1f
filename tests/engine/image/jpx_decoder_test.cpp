// JPXDecode images: codestreams made with OpenJPEG's encoder in the test, colour from the
// dictionary or from the data, SMaskInData, reduction while decoding, damaged data.
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image/image_decoder.h"
#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

OPJ_SIZE_T WriteToString(void* buffer, OPJ_SIZE_T bytes, void* user) {
  static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), bytes);
  return bytes;
}

// A lossless J2K codestream of `width` by `height` pixels, every pixel `values` (one
// 8-bit value per component).
std::string EncodeJ2k(int width, int height, const std::vector<int>& values, OPJ_COLOR_SPACE space,
                      int resolutions = 3) {
  const int count = static_cast<int>(values.size());
  std::vector<opj_image_cmptparm_t> parameters(count);
  for (auto& p : parameters) {
    std::memset(&p, 0, sizeof(p));
    p.dx = 1;
    p.dy = 1;
    p.w = width;
    p.h = height;
    p.prec = 8;
    p.sgnd = 0;
  }
  opj_image_t* image = opj_image_create(count, parameters.data(), space);
  image->x1 = width;
  image->y1 = height;
  for (int c = 0; c < count; ++c) {
    for (int i = 0; i < width * height; ++i) image->comps[c].data[i] = values[c];
  }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.numresolution = resolutions;
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;
  settings.cp_disto_alloc = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &settings, image);
  std::string out;
  opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
  opj_stream_set_user_data(stream, &out, nullptr);
  opj_stream_set_write_function(stream, WriteToString);
  opj_start_compress(codec, image, stream);
  opj_encode(codec, stream);
  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return out;
}

TEST(JpxDecoderTest, ColourFromTheDictionaryOrTheData) {
  struct Case {
    const char* name;
    std::string dict;
    std::vector<int> values;
    uint32_t expected;
  } cases[] = {
      {"rgb from the dictionary", "/ColorSpace /DeviceRGB", {200, 40, 90}, 0xC8285AFF},
      {"grey from the data", "", {77}, 0x4D4D4DFF},
      {"rgb from the data", "", {10, 20, 30}, 0x0A141EFF},
      {"dictionary asks more components than the data has",
       "/ColorSpace /DeviceCMYK",
       {5, 6, 7},
       0x050607FF},
      {"extra component ignored without SMaskInData",
       "/ColorSpace /DeviceGray",
       {99, 0},
       0x636363FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded =
        fixture.Decode(fixture.Stream("/Width 16 /Height 16 /Filter /JPXDecode " + c.dict,
                                      EncodeJ2k(16, 16, c.values, OPJ_CLRSPC_UNSPECIFIED)));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(Pixel(*decoded, 4, 4), c.expected);
  }
}

TEST(JpxDecoderTest, OpacityInTheData) {
  ImageFixture fixture;
  auto decoded = fixture.Decode(
      fixture.Stream("/Width 8 /Height 8 /Filter /JPXDecode /ColorSpace /DeviceGray /SMaskInData 1",
                     EncodeJ2k(8, 8, {200, 64}, OPJ_CLRSPC_UNSPECIFIED)));
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->has_soft_mask);
  EXPECT_EQ(Pixel(*decoded, 2, 2), 0xC8C8C840u);
}

TEST(JpxDecoderTest, ReducesWhileDecoding) {
  ImageFixture fixture;
  QPDFObjectHandle image =
      fixture.Stream("/Width 64 /Height 64 /Filter /JPXDecode /ColorSpace /DeviceRGB",
                     EncodeJ2k(64, 64, {0, 128, 255}, OPJ_CLRSPC_SRGB, 4));
  DecodeOptions options;
  options.max_width = 16;
  options.max_height = 16;
  auto decoded = fixture.Decode(image, options);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width, 16);
  EXPECT_EQ(decoded->height, 16);
  EXPECT_EQ(Pixel(*decoded, 3, 3), 0x0080FFFFu);
}

TEST(JpxDecoderTest, DamagedDataGivesNull) {
  const std::string good = EncodeJ2k(16, 16, {1, 2, 3}, OPJ_CLRSPC_SRGB);
  for (const std::string& data :
       {std::string("\xFF\x4F\xFF\x51 broken"), good.substr(0, 20), std::string("plain text")}) {
    ImageFixture fixture;
    EXPECT_EQ(fixture.Decode(fixture.Stream("/Width 16 /Height 16 /Filter /JPXDecode", data)),
              nullptr);
  }
}

}  // namespace
}  // namespace engine::image
