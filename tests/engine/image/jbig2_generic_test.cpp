// JBIG2 generic and generic refinement region decoding: the sliding-window contexts of the
// decoders equal the contexts read pixel by pixel from the templates, for every template,
// adaptive pixels near and far, typical prediction, skipped pixels and shifted references.
#include "engine/image/jbig2_generic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace engine::image {
namespace {

// The templates pixel by pixel (x, y pairs, the context's most significant bit first) and
// which pixel each adaptive pixel replaces.
const std::vector<int> kTemplatePixels[4] = {
    {-2, -2, -1, -2, 0, -2, 1, -2, 2,  -2, -3, -1, -2, -1, -1, -1,
     0,  -1, 1,  -1, 2, -1, 3, -1, -4, 0,  -3, 0,  -2, 0,  -1, 0},
    {-1, -2, 0, -2, 1, -2, 2, -2, -2, -1, -1, -1, 0, -1, 1, -1, 2, -1, 3, -1, -3, 0, -2, 0, -1, 0},
    {-1, -2, 0, -2, 1, -2, -2, -1, -1, -1, 0, -1, 1, -1, 2, -1, -2, 0, -1, 0},
    {-3, -1, -2, -1, -1, -1, 0, -1, 1, -1, 2, -1, -4, 0, -3, 0, -2, 0, -1, 0},
};
// For each template, the index of the (x, y) pair that adaptive pixel i replaces. For example,
// template 0's adaptive pixel 0 replaces pair 11, (3, -1), and adaptive pixel 3 replaces pair 0,
// (-2, -2).
const std::vector<int> kAdaptiveSlots[4] = {{11, 5, 4, 0}, {9}, {7}, {5}};
// The context each template uses to decode the per-row typical-prediction bit. It indexes the same
// context array as the pixels, so it must stay below 2 to the power of the template's pair count.
constexpr uint32_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// Reference decoder: it rebuilds every pixel's context by reading each template pixel from the
// bitmap, with no sliding window, and spends decoder bits in the same order as the real decoder.
Jbig2Bitmap DecodeByPixels(const GenericParams& params, MqDecoder* decoder) {
  const int number = params.template_number;
  std::vector<int> pixels = kTemplatePixels[number];
  for (size_t i = 0; i < kAdaptiveSlots[number].size(); ++i) {
    pixels[2 * kAdaptiveSlots[number][i]] = params.at[2 * i];
    pixels[2 * kAdaptiveSlots[number][i] + 1] = params.at[2 * i + 1];
  }
  // There is one context per possible context value. Template 0 has 16 pairs, giving 65536
  // contexts; templates 2 and 3 have 10 pairs, giving 1024.
  std::vector<MqContext> contexts(size_t{1} << (pixels.size() / 2));
  Jbig2Bitmap bitmap(params.width, params.height);
  bool typical = false;
  for (int y = 0; y < params.height; ++y) {
    if (params.typical_prediction) {
      // The typical flag toggles on each decoded 1 and keeps its value across rows. It is not
      // decoded afresh for every row.
      typical ^= decoder->DecodeBit(&contexts[kTypicalContexts[number]]) != 0;
      if (typical) {
        // A typical row copies the row above and decodes no pixels. Row 0 keeps the values the
        // bitmap was constructed with.
        if (y > 0) std::memcpy(bitmap.Row(y), bitmap.Row(y - 1), params.width);
        continue;
      }
    }
    for (int x = 0; x < params.width; ++x) {
      // A skipped pixel keeps its current value and consumes no decoder bit.
      if (params.skip && params.skip->Get(x, y)) continue;
      uint32_t context = 0;
      for (size_t i = 0; i < pixels.size(); i += 2) {
        // The first pair ends in the most significant bit. With template 3's 10 pairs, pixel (-3,
        // -1) lands in bit 9 and (-1, 0) in bit 0.
        context = (context << 1) | bitmap.Get(x + pixels[i], y + pixels[i + 1]);
      }
      // The bit is stored at once, so later pixels on the same row see it in their contexts.
      bitmap.Row(y)[x] = static_cast<uint8_t>(decoder->DecodeBit(&contexts[context]));
    }
  }
  return bitmap;
}

// Both decoders read the same random bytes through separate MqDecoder instances. Equal bitmaps
// over many rounds mean the two used the same contexts in the same order.
TEST(Jbig2GenericTest, SlidingContextsMatchPixelContexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    GenericParams params;
    // Templates cycle every round, typical prediction runs every third round and a skip bitmap
    // every fifth.
    params.template_number = round % 4;
    params.width = 1 + static_cast<int>(random() % 40);
    params.height = 1 + static_cast<int>(random() % 20);
    params.typical_prediction = round % 3 == 0;
    // Every other round keeps the nominal adaptive pixels; the others move them near or
    // far, above or on the current row.
    if (round % 2) {
      for (int i = 0; i < 4; ++i) {
        // Rounds with round % 4 == 1 keep adaptive pixels within 5 columns. Rounds with round % 4
        // == 3 reach up to 100 columns, past any bitmap width of at most 40.
        const int reach = round % 4 == 1 ? 5 : 100;
        params.at[2 * i] = static_cast<int>(random() % (2 * reach + 1)) - reach;
        params.at[2 * i + 1] = -static_cast<int>(random() % 4);
        // An adaptive pixel on the current row must lie left of x, because pixels to its right are
        // not yet decoded. For example, (2, 0) becomes (-1, 0).
        if (params.at[2 * i + 1] == 0 && params.at[2 * i] >= 0) params.at[2 * i] = -1;
      }
    }
    Jbig2Bitmap skip(params.width, params.height);
    if (round % 5 == 0) {
      for (uint8_t& pixel : skip.pixels) pixel = random() % 4 == 0;
      params.skip = &skip;
    }
    std::string data(300, '\0');
    for (char& byte : data) byte = static_cast<char>(random());
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    MqDecoder expected_decoder(bytes, data.size());
    const Jbig2Bitmap expected = DecodeByPixels(params, &expected_decoder);
    MqDecoder decoder(bytes, data.size());
    std::vector<MqContext> contexts;
    const Jbig2Bitmap decoded = DecodeGenericArithmetic(params, &decoder, &contexts);
    ASSERT_EQ(decoded.pixels, expected.pixels) << "round " << round;
  }
}

// The refinement templates pixel by pixel: the new bitmap's, then the reference's; with
// template 0 the first pixel of each is adaptive.
const std::vector<int> kRefinePixels[2][2] = {
    {{-1, -1, 0, -1, 1, -1, -1, 0}, {-1, -1, 0, -1, 1, -1, -1, 0, 0, 0, 1, 0, -1, 1, 0, 1, 1, 1}},
    {{-1, -1, 0, -1, 1, -1, -1, 0}, {0, -1, -1, 0, 0, 0, 1, 0, 0, 1, 1, 1}},
};

// Reference refinement decoder. Each context takes the new bitmap's template pixels first, then
// the reference's pixels around (x - dx, y - dy).
Jbig2Bitmap RefineByPixels(int width, int height, const RefineParams& params,
                           const Jbig2Bitmap& reference, int dx, int dy, bool typical_prediction,
                           MqDecoder* decoder) {
  std::vector<int> own = kRefinePixels[params.template_number][0];
  std::vector<int> near = kRefinePixels[params.template_number][1];
  if (params.template_number == 0) {
    own[0] = params.at[0];
    own[1] = params.at[1];
    near[0] = params.at[2];
    near[1] = params.at[3];
  }
  // Template 0 has 4 + 9 pairs, giving 8192 contexts; template 1 has 4 + 6 pairs, giving 1024.
  std::vector<MqContext> contexts(size_t{1} << ((own.size() + near.size()) / 2));
  const uint32_t typical_context = params.template_number == 0 ? 0x0010 : 0x0008;
  Jbig2Bitmap bitmap(width, height);
  bool typical = false;
  for (int y = 0; y < height; ++y) {
    // Unlike generic decoding, a typical row is not copied whole; each pixel is tested on its own
    // below.
    if (typical_prediction) typical ^= decoder->DecodeBit(&contexts[typical_context]) != 0;
    for (int x = 0; x < width; ++x) {
      // With dx = 2, pixel x = 5 reads reference column 3.
      const int rx = x - dx;
      const int ry = y - dy;
      if (typical) {
        const int value = reference.Get(rx, ry);
        bool uniform = true;
        for (int j = -1; j <= 1; ++j) {
          for (int i = -1; i <= 1; ++i) uniform = uniform && reference.Get(rx + i, ry + j) == value;
        }
        // When the 3x3 reference neighbourhood is all one value, that value is taken without
        // decoding a bit. Otherwise the pixel is decoded normally.
        if (uniform) {
          bitmap.Row(y)[x] = static_cast<uint8_t>(value);
          continue;
        }
      }
      uint32_t context = 0;
      for (size_t i = 0; i < own.size(); i += 2) {
        context = (context << 1) | bitmap.Get(x + own[i], y + own[i + 1]);
      }
      for (size_t i = 0; i < near.size(); i += 2) {
        context = (context << 1) | reference.Get(rx + near[i], ry + near[i + 1]);
      }
      bitmap.Row(y)[x] = static_cast<uint8_t>(decoder->DecodeBit(&contexts[context]));
    }
  }
  return bitmap;
}

TEST(Jbig2GenericTest, SlidingRefinementContextsMatchPixelContexts) {
  std::mt19937 random(9);
  for (int round = 0; round < 400; ++round) {
    RefineParams params;
    params.template_number = round % 2;
    const int width = 1 + static_cast<int>(random() % 40);
    const int height = 1 + static_cast<int>(random() % 20);
    // The reference size is drawn independently of the new bitmap's, so the two rarely line up.
    Jbig2Bitmap reference(1 + static_cast<int>(random() % 40), 1 + static_cast<int>(random() % 20));
    // Mostly solid areas, so that typical prediction finds uniform neighbourhoods.
    for (uint8_t& pixel : reference.pixels) pixel = random() % 8 < 3;
    // Every seventh round shifts by up to 60 pixels, enough to move the reference wholly off the
    // new bitmap.
    const int reach = round % 7 == 0 ? 60 : 4;
    const int dx = static_cast<int>(random() % (2 * reach + 1)) - reach;
    const int dy = static_cast<int>(random() % (2 * reach + 1)) - reach;
    const bool typical = round % 3 == 0;
    // Rounds with round % 4 of 2 or 3 move both adaptive pixels. The new bitmap's pixel must be
    // already decoded, while the reference's pixel may lie anywhere within 4 pixels.
    if (round % 4 >= 2) {
      params.at[0] = static_cast<int8_t>(static_cast<int>(random() % 9) - 4);
      params.at[1] = static_cast<int8_t>(-static_cast<int>(random() % 3));
      if (params.at[1] == 0 && params.at[0] >= 0) params.at[0] = -1;
      params.at[2] = static_cast<int8_t>(static_cast<int>(random() % 9) - 4);
      params.at[3] = static_cast<int8_t>(static_cast<int>(random() % 9) - 4);
    }
    std::string data(300, '\0');
    for (char& byte : data) byte = static_cast<char>(random());
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    MqDecoder expected_decoder(bytes, data.size());
    const Jbig2Bitmap expected =
        RefineByPixels(width, height, params, reference, dx, dy, typical, &expected_decoder);
    MqDecoder decoder(bytes, data.size());
    std::vector<MqContext> contexts;
    const Jbig2Bitmap decoded =
        DecodeRefinement(width, height, params, reference, dx, dy, typical, &decoder, &contexts);
    ASSERT_EQ(decoded.pixels, expected.pixels) << "round " << round;
  }
}

}  // namespace
}  // namespace engine::image
