// JPXDecode images: codestreams made with OpenJPEG's encoder in the test, colour from the
// dictionary or from the data, JP2 palettes, SMaskInData, reduction while decoding, damaged
// data.
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image/image_decoder.h"
#include "tests/engine/image/image_test_support.h"

namespace engine::image {
namespace {

// OpenJPEG write callback: appends each chunk to the std::string given as user data and reports
// every byte as written, so the encoder never sees a short write.
OPJ_SIZE_T WriteToString(void* buffer, OPJ_SIZE_T bytes, void* user) {
  static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), bytes);
  return bytes;
}

// A lossless J2K codestream of `width` by `height` pixels, every pixel `values` (one
// 8-bit value per component).
std::string EncodeJ2k(int width, int height, const std::vector<int>& values, OPJ_COLOR_SPACE space,
                      int resolutions = 3) {
  // One parameter set per sample value: each component is full size (dx and dy of 1), 8-bit and
  // unsigned, so every value must lie in 0..255.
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
  // The image extent is set to the pixel size after creation, so the codestream covers exactly
  // `width` by `height`.
  image->x1 = width;
  image->y1 = height;
  for (int c = 0; c < count; ++c) {
    for (int i = 0; i < width * height; ++i) image->comps[c].data[i] = values[c];
  }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  // Each resolution level lets a decoder halve the size once more. With 4 levels a 64-pixel side
  // can come out as 64, 32, 16 or 8, which ReducesWhileDecoding relies on.
  settings.numresolution = resolutions;
  // One quality layer with rate 0 and distortion allocation encodes without loss, so decoded
  // samples equal `values` exactly, as the exact pixel comparisons need.
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;
  settings.cp_disto_alloc = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &settings, image);
  std::string out;
  // The stream is created for output (OPJ_FALSE). No free function is given because `out` lives on
  // this stack frame and outlives the stream.
  opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
  opj_stream_set_user_data(stream, &out, nullptr);
  opj_stream_set_write_function(stream, WriteToString);
  // OpenJPEG needs start, encode and end in this order; the end call writes the closing data into
  // `out`.
  opj_start_compress(codec, image, stream);
  opj_encode(codec, stream);
  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return out;
}

// One JP2 box.
std::string Box(const char type[5], const std::string& payload) {
  // The size counts the 8-byte header (4 length bytes plus 4 type bytes), written big-endian. For
  // example, a 4-byte payload gives 12, sent as 00 00 00 0C.
  const uint32_t size = static_cast<uint32_t>(payload.size() + 8);
  std::string box = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                     static_cast<char>(size >> 8), static_cast<char>(size)};
  // `type` is a four-character C string, so appending it adds the four type bytes and not the
  // terminator.
  return box + type + payload;
}

// A JP2 file around a one-component codestream whose samples index `palette` (RGB entries):
// an sRGB colr box, the pclr box, and with `component_map` the cmap box that sends the
// component through the palette's three columns.
std::string PaletteJp2(const std::string& codestream, int width, int height,
                       const std::vector<std::array<uint8_t, 3>>& palette, bool component_map) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const std::string header = be32(height) + be32(width) + std::string("\0\1\7\7\0\0", 6);
  // The entry count takes two big-endian bytes with the high byte always zero, so the palette can
  // hold at most 255 entries; the 3 is the column count.
  std::string pclr = {0, static_cast<char>(palette.size()), 3, 7, 7, 7};
  // Each entry adds one byte per column, in R, G, B order.
  for (const auto& entry : palette) pclr.append(entry.begin(), entry.end());
  std::string boxes =
      Box("ihdr", header) + Box("colr", std::string("\1\0\0", 3) + be32(16)) + Box("pclr", pclr);
  if (component_map) boxes += Box("cmap", std::string("\0\0\1\0\0\0\1\1\0\0\1\2", 12));
  // The signature box comes first and the file-type box second, then the header superbox and the
  // codestream box, as JP2 readers expect.
  return Box("jP  ", "\r\n\x87\n") + Box("ftyp", std::string("jp2 \0\0\0\0jp2 ", 12)) +
         Box("jp2h", boxes) + Box("jp2c", codestream);
}

// Every codestream has no colour space of its own. The colour comes from /ColorSpace when it fits
// the data and otherwise from the component count: DeviceCMYK over three components still decodes
// as RGB. The expected values pack the colour bytes and then FF; for example, grey 77 is 0x4D, so
// 0x4D4D4DFF.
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
    // Every pixel of the image has the same value, so one sample point at (4, 4) stands for the
    // whole image.
    EXPECT_EQ(Pixel(*decoded, 4, 4), c.expected);
  }
}

// Samples of 2 through a four-entry palette: the palette's colour, or with an Indexed space
// in the dictionary the index through that space's own lookup table. A palette without its
// component mapping is not applied: the indices show as grey levels.
TEST(JpxDecoderTest, PaletteInTheData) {
  // The samples are all 2, which picks the third entry {0, 0, 255}, hence 0x0000FFFF. The Indexed
  // table's third triple is 102030; without a cmap box the raw index shows as grey 02, unless an
  // Indexed space maps it.
  const std::vector<std::array<uint8_t, 3>> palette = {
      {{255, 0, 0}}, {{0, 160, 0}}, {{0, 0, 255}}, {{255, 200, 0}}};
  const std::string codestream = EncodeJ2k(16, 16, {2}, OPJ_CLRSPC_UNSPECIFIED);
  const std::string indexed =
      "/ColorSpace [/Indexed /DeviceRGB 3 <FF00FF 00FFFF 102030 808080>] /BitsPerComponent 8";
  struct Case {
    const char* name;
    std::string dict;
    bool component_map;
    uint32_t expected;
  } cases[] = {
      {"palette", "", true, 0x0000FFFF},
      {"palette under an RGB space", "/ColorSpace /DeviceRGB", true, 0x0000FFFF},
      {"indexed space", indexed, true, 0x102030FF},
      {"palette without component mapping", "", false, 0x020202FF},
      {"RGB space over unmapped indices", "/ColorSpace /DeviceRGB", false, 0x020202FF},
      {"indexed space over unmapped indices", indexed, false, 0x102030FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture fixture;
    auto decoded =
        fixture.Decode(fixture.Stream("/Width 16 /Height 16 /Filter /JPXDecode " + c.dict,
                                      PaletteJp2(codestream, 16, 16, palette, c.component_map)));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(Pixel(*decoded, 5, 5), c.expected);
  }
}

// With SMaskInData the component past the colour space's one becomes opacity: 200 gives grey C8
// and 64 gives alpha 0x40, so the pixel is 0xC8C8C840.
TEST(JpxDecoderTest, OpacityInTheData) {
  ImageFixture fixture;
  auto decoded = fixture.Decode(
      fixture.Stream("/Width 8 /Height 8 /Filter /JPXDecode /ColorSpace /DeviceGray /SMaskInData 1",
                     EncodeJ2k(8, 8, {200, 64}, OPJ_CLRSPC_UNSPECIFIED)));
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->has_soft_mask);
  EXPECT_EQ(Pixel(*decoded, 2, 2), 0xC8C8C840u);
}

// Limiting a 64×64 image to 16×16 takes two halvings, which the 4 resolution levels allow. The
// flat lossless colour {0, 128, 255} survives as 0x0080FFFF.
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
  // Three bad inputs: bytes that begin like a codestream and then turn into text, the first 20
  // bytes of a valid codestream, and plain text. Each one must give null rather than a partial
  // image.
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
