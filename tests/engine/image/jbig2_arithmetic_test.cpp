// The JBIG2 arithmetic decoder reports exhaustion once it has fed on past the end of its
// data, whether the data runs out or a marker ends it early, so that decoding loops driven
// by damaged data stop.
#include "engine/image/jbig2_arithmetic.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine::image
