// The integer helpers that compositing shares.
#include "engine/render/blend.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

TEST(BlendTest, PackedMixMatchesTheMixOfEachChannel) {
  // Every backdrop, colour and opacity, with different values in the three lanes so that
  // a carry between lanes would show.
  int mismatches = 0;
  for (int back = 0; back < 256; ++back) {
    for (int src = 0; src < 256; ++src) {
      const uint64_t mixed_back = PackChannels(back, 255 - src, src);
      const uint64_t mixed_src = PackChannels(src, back, 255 - back);
      for (int alpha = 0; alpha < 256; ++alpha) {
        const uint64_t m = MixChannels(mixed_back, mixed_src, alpha);
        const int expected[3] = {Div255(back * (255 - alpha) + src * alpha),
                                 Div255((255 - src) * (255 - alpha) + back * alpha),
                                 Div255(src * (255 - alpha) + (255 - back) * alpha)};
        for (int lane = 0; lane < 3; ++lane) {
          mismatches += static_cast<int>((m >> (16 * lane)) & 0xFFFF) != expected[lane];
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace engine::render
