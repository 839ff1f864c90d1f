// The JBIG2 arithmetic decoder reports exhaustion once it has fed on past the end of its
// data, whether the data runs out or a marker ends it early, so that decoding loops driven
// by damaged data stop; and skipping a run of more probable symbols decodes as bit-by-bit
// decoding does.
#include "engine/image/jbig2_arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace engine::image {
namespace {

TEST(Jbig2ArithmeticTest, ExhaustedPastTheEndOrAMarker) {
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"data runs out", std::string("\x12\x34\x56", 3)},
      {"marker before much more data",
       std::string("\x12\x34\xFF\xAC", 4) + std::string(4096, '\0')},
      {"no data", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MqDecoder decoder(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size());
    int decisions = 0;
    // Fresh contexts keep every decision costly, so that the data is consumed quickly.
    while (!decoder.exhausted() && decisions < 100000) {
      MqContext context;
      decoder.DecodeBit(&context);
      ++decisions;
    }
    EXPECT_TRUE(decoder.exhausted());
    EXPECT_LT(decisions, 5000);
  }
}

TEST(Jbig2ArithmeticTest, SkippedRunsDecodeAsBitByBit) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::string data(200, '\0');
    // Mostly high bytes keep the code register high, so that long runs come out.
    for (char& byte : data) byte = static_cast<char>(round % 2 ? random() : 0xF0 | random());
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    MqDecoder skipping(bytes, data.size());
    MqDecoder stepping(bytes, data.size());
    MqContext skipped;
    MqContext stepped;
    int longest = 0;
    for (int step = 0; step < 2000; ++step) {
      const int taken = skipping.SkipMoreProbable(skipped, 1 + static_cast<int>(random() % 300));
      longest = std::max(longest, taken);
      for (int i = 0; i < taken; ++i) {
        const uint8_t index = stepped.index;
        ASSERT_EQ(stepping.DecodeBit(&stepped), stepped.mps) << round << " " << step;
        ASSERT_EQ(stepped.index, index) << round << " " << step;
      }
      ASSERT_EQ(skipping.DecodeBit(&skipped), stepping.DecodeBit(&stepped)) << round << " " << step;
      ASSERT_EQ(skipped.index, stepped.index);
      ASSERT_EQ(skipped.mps, stepped.mps);
    }
    if (round % 2 == 0) EXPECT_GT(longest, 1);
  }
}

}  // namespace
}  // namespace engine::image
