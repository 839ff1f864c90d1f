// The one-bit reducer gives the plane the general path (SampleConverter into BoxReducer)
// gives: every reduction factor, ragged right and bottom edges, stencils, colour keys.
#include "engine/image/bilevel_reducer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/image/sample_converter.h"

namespace engine::image {
namespace {

// Image size in pixels and the reduction factor along each axis.
struct Case {
  int width;
  int height;
  int factor_x;
  int factor_y;
};

// Rows of random bits, mostly set as in a scan's white background, padding bits set too.
std::vector<std::vector<uint8_t>> RandomRows(const SampleFormat& format, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<uint8_t>> rows(format.height, std::vector<uint8_t>(format.RowBytes()));
  for (auto& row : rows) {
    // Each byte is the OR of two random values, so each bit is set with probability 3/4 (1 minus
    // 1/2 times 1/2).
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(random() | random());
  }
  return rows;
}

// In the general path `input` is the SampleConverter feeding the BoxReducer `sink`. A
// BilevelReducer is passed as both, since it takes the packed rows itself.
Plane Reduce(PlaneSink* sink, const std::vector<std::vector<uint8_t>>& rows, RowSink* input) {
  for (const auto& row : rows) input->Row(row.data());
  return sink->Finish();
}

void ExpectSamePlanes(const Plane& expected, const Plane& actual) {
  EXPECT_EQ(expected.width, actual.width);
  EXPECT_EQ(expected.height, actual.height);
  EXPECT_EQ(expected.channels, actual.channels);
  EXPECT_EQ(expected.data, actual.data);
}

TEST(BilevelReducerTest, MatchesGeneralPath) {
  // Cases include factors that do not divide the size, such as 37x23 by 3x5, which leaves partial
  // blocks on the right and bottom edges. They also include factors larger than the image, such as
  // 5x5 by 7x7.
  const Case cases[] = {
      {1, 1, 1, 1},       {8, 8, 1, 1},  {13, 7, 1, 1},    {16, 16, 2, 2},  {37, 23, 2, 2},
      {37, 23, 3, 5},     {64, 9, 4, 4}, {101, 50, 8, 8},  {101, 50, 9, 2}, {100, 100, 17, 13},
      {300, 40, 100, 40}, {5, 5, 7, 7},  {200, 3, 70, 70},
  };
  const std::vector<float> decode = {0.0f, 1.0f};
  const std::vector<float> inverted = {1.0f, 0.0f};
  // The seed changes per case so each case sees different bits, yet every run repeats the same
  // data.
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " by " << c.factor_x << "x" << c.factor_y);
    SampleFormat format;
    format.width = c.width;
    format.height = c.height;
    format.bits = 1;
    const auto rows = RandomRows(format, seed++);

    // Colour: grey, inverted grey, and a colour key that makes sample 1 transparent.
    for (const auto& [range, key] :
         {std::pair{decode, std::vector<int>()}, std::pair{inverted, std::vector<int>()},
          std::pair{decode, std::vector<int>{1, 1}}}) {
      BoxReducer box(c.width, c.height, 4, c.factor_x, c.factor_y);
      SampleConverter converter(format, color::DeviceGray(), range, key, &box);
      // For one-bit samples the table holds two 4-byte entries: sample 0 at offset 0 and sample 1
      // at offset 4. The BilevelReducer is given both.
      const std::vector<uint8_t> table = ColorTable(1, *color::DeviceGray(), range, key);
      BilevelReducer bilevel(c.width, c.height, 4, c.factor_x, c.factor_y, &table[0], &table[4]);
      ExpectSamePlanes(Reduce(&box, rows, &converter), Reduce(&bilevel, rows, &bilevel));
    }
    // Masks: a stencil (0 paints) and a plain grey mask.
    for (const bool invert : {true, false}) {
      BoxReducer box(c.width, c.height, 1, c.factor_x, c.factor_y);
      SampleConverter converter(format, 0.0f, 1.0f, invert, &box);
      // Mask tables have one byte per entry, so sample 1's entry sits at offset 1.
      const std::vector<uint8_t> table = MaskTable(1, 0.0f, 1.0f, invert);
      BilevelReducer bilevel(c.width, c.height, 1, c.factor_x, c.factor_y, &table[0], &table[1]);
      ExpectSamePlanes(Reduce(&box, rows, &converter), Reduce(&bilevel, rows, &bilevel));
    }
  }
}

TEST(BilevelReducerTest, MissingRowsStayZeroAndExtraRowsAreIgnored) {
  const uint8_t zero[1] = {0};
  const uint8_t one[1] = {255};
  const std::vector<uint8_t> row = {0xFF, 0xFF};
  // 16x8 reduced by 2x2 gives 8x4. Three rows fill output row 0 and half of row 1, while rows 2
  // and 3 get no input. The 0xFF bytes make every sample 1, which maps to 255.
  BilevelReducer short_of_rows(16, 8, 1, 2, 2, zero, one);
  for (int y = 0; y < 3; ++y) short_of_rows.Row(row.data());
  const Plane partial = short_of_rows.Finish();
  ASSERT_EQ(partial.height, 4);
  EXPECT_EQ(partial.row(0)[0], 255);
  EXPECT_EQ(partial.row(1)[7], 255);  // the half-filled block averages the rows it has
  EXPECT_EQ(partial.row(2)[0], 0);
  EXPECT_EQ(partial.row(3)[7], 0);

  // With factor 1 the plane is 16x2 with one channel, 32 bytes; the last three of the five rows
  // are dropped.
  BilevelReducer too_many(16, 2, 1, 1, 1, zero, one);
  for (int y = 0; y < 5; ++y) too_many.Row(row.data());
  const Plane full = too_many.Finish();
  EXPECT_EQ(full.height, 2);
  EXPECT_EQ(full.data, std::vector<uint8_t>(32, 255));
}

}  // namespace
}  // namespace engine::image
