// JBIG2 generic region decoding: the sliding-window context of the decoder equals the
// context read pixel by pixel from the templates, for every template, adaptive pixels near
// and far, typical prediction and skipped pixels.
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
const std::vector<int> kAdaptiveSlots[4] = {{11, 5, 4, 0}, {9}, {7}, {5}};
constexpr uint32_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

Jbig2Bitmap DecodeByPixels(const GenericParams& params, MqDecoder* decoder) {
  const int number = params.template_number;
  std::vector<int> pixels = kTemplatePixels[number];
  for (size_t i = 0; i < kAdaptiveSlots[number].size(); ++i) {
    pixels[2 * kAdaptiveSlots[number][i]] = params.at[2 * i];
    pixels[2 * kAdaptiveSlots[number][i] + 1] = params.at[2 * i + 1];
  }
  std::vector<MqContext> contexts(size_t{1} << (pixels.size() / 2));
  Jbig2Bitmap bitmap(params.width, params.height);
  bool typical = false;
  for (int y = 0; y < params.height; ++y) {
    if (params.typical_prediction) {
      typical ^= decoder->DecodeBit(&contexts[kTypicalContexts[number]]) != 0;
      if (typical) {
        if (y > 0) std::memcpy(bitmap.Row(y), bitmap.Row(y - 1), params.width);
        continue;
      }
    }
    for (int x = 0; x < params.width; ++x) {
      if (params.skip && params.skip->Get(x, y)) continue;
      uint32_t context = 0;
      for (size_t i = 0; i < pixels.size(); i += 2) {
        context = (context << 1) | bitmap.Get(x + pixels[i], y + pixels[i + 1]);
      }
      bitmap.Row(y)[x] = static_cast<uint8_t>(decoder->DecodeBit(&contexts[context]));
    }
  }
  return bitmap;
}

TEST(Jbig2GenericTest, SlidingContextsMatchPixelContexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    GenericParams params;
    params.template_number = round % 4;
    params.width = 1 + static_cast<int>(random() % 40);
    params.height = 1 + static_cast<int>(random() % 20);
    params.typical_prediction = round % 3 == 0;
    // Every other round keeps the nominal adaptive pixels; the others move them near or
    // far, above or on the current row.
    if (round % 2) {
      for (int i = 0; i < 4; ++i) {
        const int reach = round % 4 == 1 ? 5 : 100;
        params.at[2 * i] = static_cast<int>(random() % (2 * reach + 1)) - reach;
        params.at[2 * i + 1] = -static_cast<int>(random() % 4);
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

}  // namespace
}  // namespace engine::image
