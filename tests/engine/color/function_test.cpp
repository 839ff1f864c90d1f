// Functions of types 0, 2, 3 and 4: evaluation, clipping and malformed objects; transfer
// function tables.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <string>
#include <vector>

#include "engine/color/function.h"
#include "engine/color/transfer_function.h"

namespace engine::color {
namespace {

// Each test gets a fresh empty QPDF, so streams built by Stream belong to this fixture's document
// and are dropped when the test ends.
class FunctionTest : public ::testing::Test {
 protected:
  // Warnings are suppressed because many tests feed deliberately broken objects to the parser.
  void SetUp() override {
    qpdf_.setSuppressWarnings(true);
    qpdf_.emptyPDF();
  }

  // The dictionary is replaced after the stream is created, so any keys newStream set are dropped
  // and the caller's text is the whole dictionary.
  QPDFObjectHandle Stream(const std::string& dict, const std::string& data) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf_, data);
    stream.replaceDict(QPDFObjectHandle::parse(dict));
    return stream;
  }

  // Here `bounds` is the Domain and Range text spliced into a Type 4 dictionary, and `code` is the
  // stream data holding the program.
  std::unique_ptr<Function> PostScript(const std::string& code, const std::string& bounds) {
    return ParseFunction(Stream("<< /FunctionType 4 " + bounds + " >>", code));
  }

  QPDF qpdf_;
};

// The output buffer is sized from outputs() and pre-filled with -99, so an output the function
// never writes shows up as a mismatch.
std::vector<float> Call(const Function& function, std::vector<float> in) {
  std::vector<float> out(function.outputs(), -99.0f);
  function.Call(in.data(), out.data());
  return out;
}

// Sizes must match before elements are compared, and the failure message carries the index of any
// element outside 1e-4.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << i;
}

TEST_F(FunctionTest, Exponential) {
  auto linear = ParseFunction(QPDFObjectHandle::parse(
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [1 0 0.5] /N 1 >>"));
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->inputs(), 1);
  EXPECT_EQ(linear->outputs(), 3);
  // The output is C0 + x^N (C1 - C0); at x = 0.25 with N = 1 that gives 0.25, 1 - 0.25 = 0.75 and
  // 0.5 * 0.25 = 0.125.
  ExpectNear(Call(*linear, {0.25f}), {0.25f, 0.75f, 0.125f});
  ExpectNear(Call(*linear, {7}), {1, 0, 0.5f});  // Domain clip.
  ExpectNear(Call(*linear, {NAN}), {0, 1, 0});   // NaN is the domain's start.

  auto square = ParseFunction(
      QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /N 2 /Range [0 0.5] >>"));
  ASSERT_NE(square, nullptr);
  // C0 and C1 are left out, so they default to [0] and [1] and the output is x^2: 0.5 gives 0.25.
  ExpectNear(Call(*square, {0.5f}), {0.25f});
  // 0.9 squared is 0.81, which Range [0 0.5] cuts to 0.5.
  ExpectNear(Call(*square, {0.9f}), {0.5f});  // Range clip.

  // A negative exponent at 0 has no value; it becomes 0, not infinity.
  auto inverse =
      ParseFunction(QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /N -1 >>"));
  ASSERT_NE(inverse, nullptr);
  ExpectNear(Call(*inverse, {0}), {0});
}

TEST_F(FunctionTest, SampledAtEveryBitDepth) {
  struct Case {
    int bits;
    std::string data;  // Two samples: the lowest and the highest value.
  };
  // One pair per supported depth; each string holds exactly the bytes for two samples at that
  // depth.
  const Case cases[] = {
      {1, std::string("\x40", 1)},
      {2, std::string("\x30", 1)},
      {4, std::string("\x0f", 1)},
      {8, std::string("\x00\xff", 2)},
      {12, std::string("\x00\x0f\xff", 3)},
      {16, std::string("\x00\x00\xff\xff", 4)},
      {24, std::string("\x00\x00\x00\xff\xff\xff", 6)},
      {32, std::string("\x00\x00\x00\x00\xff\xff\xff\xff", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    auto function =
        ParseFunction(Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 10] "
                             "/Size [2] /BitsPerSample " +
                                 std::to_string(c.bits) + " >>",
                             c.data));
    ASSERT_NE(function, nullptr);
    // The two samples map onto Range [0 10], so input 0 reads the lowest sample as 0 and input 1
    // reads the highest as 10.
    ExpectNear(Call(*function, {0}), {0});
    ExpectNear(Call(*function, {1}), {10});
    // A quarter of the way between the samples interpolates linearly to 2.5 at every depth.
    ExpectNear(Call(*function, {0.25f}), {2.5f});
  }
}

TEST_F(FunctionTest, SampledEncodeDecodeAndTwoInputs) {
  // Three samples 0, 128, 255, reversed by Encode and mapped onto [1, 0] by Decode.
  auto reversed = ParseFunction(
      Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 "
             "/Encode [2 0] /Decode [1 0] >>",
             std::string("\x00\x80\xff", 3)));
  ASSERT_NE(reversed, nullptr);
  // Encode [2 0] sends input 0 to sample index 2 (255, normalised 1), and Decode [1 0] turns 1
  // into 0.
  ExpectNear(Call(*reversed, {0}), {0});
  // Input 1 goes to index 0 (sample 0, normalised 0), which Decode maps to 1.
  ExpectNear(Call(*reversed, {1}), {1});

  // A 2 x 2 grid of one output: bilinear between the corners 0, 1 (x) and 0, 1 (y).
  auto grid =
      ParseFunction(Stream("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] "
                           "/BitsPerSample 8 >>",
                           std::string("\x00\xff\xff\xff", 4)));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->inputs(), 2);
  ExpectNear(Call(*grid, {0, 0}), {0});
  ExpectNear(Call(*grid, {1, 0}), {1});
  // The centre averages the four corners 0, 1, 1 and 1, giving 0.75.
  ExpectNear(Call(*grid, {0.5f, 0.5f}), {0.75f});

  // Data shorter than the table: the missing samples are 0.
  auto short_data = ParseFunction(
      Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
             std::string("\xff", 1)));
  ASSERT_NE(short_data, nullptr);
  // One byte is given for two 8-bit samples, so input 1 reads the absent second sample as 0 rather
  // than failing.
  ExpectNear(Call(*short_data, {1}), {0});
}

TEST_F(FunctionTest, Stitching) {
  auto function = ParseFunction(QPDFObjectHandle::parse(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> ] >>"));
  ASSERT_NE(function, nullptr);
  // Bounds [0.5] splits the domain in two; 0.25 lies in [0, 0.5), which Encode [0 1] stretches to
  // 0.5 for the first function.
  ExpectNear(Call(*function, {0.25f}), {0.5f});
  // The second subdomain [0.5, 1] is encoded to [1 0], reversed, so 0.5 maps to 1.
  ExpectNear(Call(*function, {0.5f}), {1});  // A bound starts the next subdomain.
  ExpectNear(Call(*function, {0.75f}), {0.5f});
  // At the end of the domain the reversed encoding gives 0.
  ExpectNear(Call(*function, {1}), {0});
  // Input -3 is first clipped to the domain start 0, which falls in the first subdomain and gives
  // 0.
  ExpectNear(Call(*function, {-3}), {0});
}

TEST_F(FunctionTest, StitchingNestingIsBounded) {
  // A stitching function containing itself.
  QPDFObjectHandle self = qpdf_.makeIndirectObject(
      QPDFObjectHandle::parse("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] >>"));
  // The Functions array holds the indirect object itself, so a parse that followed it without a
  // limit would never end.
  self.replaceKey("/Functions", QPDFObjectHandle::newArray({self}));
  EXPECT_EQ(ParseFunction(self), nullptr);

  // Wide fan-out at every level: the function budget ends the parse quickly.
  QPDFObjectHandle leaf = QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /N 1 >>");
  QPDFObjectHandle level = qpdf_.makeIndirectObject(leaf);
  // Every level repeats the same indirect child 50 times, so six levels reach the leaf 50^6 (about
  // 1.6e10) times unless the parse stops early.
  for (int depth = 0; depth < 6; ++depth) {
    std::string bounds, encode;
    std::vector<QPDFObjectHandle> children(50, level);
    // 49 ascending bounds split the domain into 50 parts, one per child, with one "0 1" Encode
    // pair for each.
    for (int i = 1; i < 50; ++i) bounds += std::to_string(i / 50.0) + " ";
    for (int i = 0; i < 50; ++i) encode += "0 1 ";
    QPDFObjectHandle next = QPDFObjectHandle::parse("<< /FunctionType 3 /Domain [0 1] /Bounds [" +
                                                    bounds + "] /Encode [" + encode + "] >>");
    next.replaceKey("/Functions", QPDFObjectHandle::newArray(children));
    level = qpdf_.makeIndirectObject(next);
  }
  EXPECT_EQ(ParseFunction(level), nullptr);

  // One large sample table used many times: the memory budget of the parse ends it.
  QPDFObjectHandle table = qpdf_.makeIndirectObject(
      Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [1048576] "
             "/BitsPerSample 8 >>",
             "short"));
  // Alone, the 1048576-sample table parses although its data is five bytes, because missing
  // samples read as 0.
  ASSERT_NE(ParseFunction(table), nullptr);
  std::string bounds, encode;
  for (int i = 1; i < 100; ++i) bounds += std::to_string(i / 100.0) + " ";
  for (int i = 0; i < 100; ++i) encode += "0 1 ";
  QPDFObjectHandle wide = QPDFObjectHandle::parse("<< /FunctionType 3 /Domain [0 1] /Bounds [" +
                                                  bounds + "] /Encode [" + encode + "] >>");
  // One hundred references to the same table would need 100 copies of about 4 MB at 4 bytes per
  // sample (as measured in OwnerBudgetBoundsTables), so the parse stops at its memory budget.
  wide.replaceKey("/Functions",
                  QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(100, table)));
  EXPECT_EQ(ParseFunction(wide), nullptr);
}

TEST_F(FunctionTest, OwnerBudgetBoundsTables) {
  QPDFObjectHandle table =
      Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [1000] /BitsPerSample 8 >>", "");
  // The caller passes its own byte budget, and each table ParseFunction builds is charged against
  // it.
  size_t budget = 5000;
  ASSERT_NE(ParseFunction(table, &budget), nullptr);
  // 5000 - 1000 * 4 leaves 1000.
  EXPECT_EQ(budget, 1000u);  // 1000 samples of 4 bytes were taken.
  // A second copy needs 4000 bytes but only 1000 remain, so the parse fails and leaves the budget
  // untouched.
  EXPECT_EQ(ParseFunction(table, &budget), nullptr);
  EXPECT_EQ(budget, 1000u);
}

TEST_F(FunctionTest, PostScriptPrograms) {
  struct Case {
    const char* code;
    std::vector<float> in;
    std::vector<float> out;
  };
  // Domain [-1 1] and Range [0 1] apply to every case; a program starts with the input on the
  // stack and the top value left at the end is the output.
  const Case cases[] = {
      {"{ 2 mul }", {0.25f}, {0.5f}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.7f}, {1}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.3f}, {0}},
      {"{ dup 0.5 lt { 0.5 add } if }", {0.25f}, {0.75f}},
      {"{ 90 sin 0 cos add 4 div }", {0}, {0.5f}},
      {"{ pop 1 1 atan 90 div }", {0}, {0.5f}},
      {"{ pop 7 2 idiv 7 2 mod add 10 div }", {0}, {0.4f}},
      {"{ pop 1 3 bitshift 8 -2 bitshift add 20 div }", {0}, {0.5f}},
      {"{ pop 3 4 2 copy add add add 20 div }", {0}, {0.7f}},
      {"{ pop 1 2 3 3 1 roll pop exch pop 10 div }", {0}, {0.1f}},
      {"{ pop 1 2 3 3 -1 roll pop exch pop 10 div }", {0}, {0.3f}},
      {"{ pop 1 2 3 2 index 10 div 4 1 roll pop pop pop }", {0}, {0.1f}},
      {"{ pop true false xor { 1 } { 0 } ifelse }", {0}, {1}},
      {"{ pop 5 not neg 10 div }", {0}, {0.6f}},
      {"{ pop 2.6 round 2.4 truncate add 2.5 floor add -0.5 ceiling add 10 div }", {0}, {0.7f}},
      {"{ pop 100 log 2.718281828 ln add 4 div }", {0}, {0.75f}},
      {"{ pop 2 0.5 exp 2 sqrt div 1.7 cvi add 3 div }", {0}, {0.6667f}},
      {"{ 1 eq { 1 } { 0 } ifelse }", {1}, {1}},
      {"{ 0.3 }", {0.9f}, {0.3f}},   // The top values are the outputs.
      {"{ 5 mul }", {0.9f}, {1}},    // Range clip.
      {"{ 1 0 div }", {0.5f}, {0}},  // Division by zero.
      {"{ 0 0 idiv }", {0.5f}, {0}},
      {"{ pop pop }", {0.5f}, {0}},  // Underflow.
      {"{ neg sqrt }", {0.5f}, {0}},
      {"{ pop true }", {0.5f}, {0}},  // A boolean result.
      {"{ true add }", {0.5f}, {0}},  // A wrong operand type.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The program and its Domain and Range must parse; only running it can fail.
    auto function = PostScript(c.code, "/Domain [-1 1] /Range [0 1]");
    ASSERT_NE(function, nullptr);
    ExpectNear(Call(*function, c.in), c.out);
  }
}

TEST_F(FunctionTest, PostScriptStackLimit) {
  // 99 pushes on top of the input make 100 values, which is still within the stack limit.
  std::string within = "{";
  for (int i = 0; i < 99; ++i) within += " 0.5";
  for (int i = 0; i < 99; ++i) within += " pop";
  within += " }";
  auto ok = PostScript(within, "/Domain [0 1] /Range [0 1]");
  ASSERT_NE(ok, nullptr);
  // After the pops only the input is left, so the output is the input 0.25.
  ExpectNear(Call(*ok, {0.25f}), {0.25f});

  std::string over = "{";
  for (int i = 0; i < 100; ++i) over += " 0.5";
  for (int i = 0; i < 100; ++i) over += " pop";
  over += " }";
  auto overflow = PostScript(over, "/Domain [0 1] /Range [0 1]");
  ASSERT_NE(overflow, nullptr);
  // One more push makes 101 values; the overflow fails the run and the output becomes 0.
  ExpectNear(Call(*overflow, {0.25f}), {0});

  // copy with a count of 99 also fails the run, so its output is 0.
  auto copy_overflow = PostScript("{ 99 copy }", "/Domain [0 1] /Range [0 1]");
  ASSERT_NE(copy_overflow, nullptr);
  ExpectNear(Call(*copy_overflow, {1}), {0});
}

TEST_F(FunctionTest, MalformedFunctionsAreNull) {
  // Each dictionary breaks one rule, and ParseFunction must reject it by returning null rather
  // than building a partial function.
  const char* dicts[] = {
      "<< /FunctionType 2 /N 1 >>",                          // No Domain.
      "<< /FunctionType 2 /Domain [1 0] /N 1 >>",            // Reversed Domain.
      "<< /FunctionType 2 /Domain [0 1 2] /N 1 >>",          // Odd Domain.
      "<< /FunctionType 2 /Domain [0 1] >>",                 // No N.
      "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0] >>",  // C0 and C1 differ in size.
      "<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>",        // Two inputs.
      "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [] >>",
      "<< /FunctionType 3 /Domain [0 1] /Bounds [2] /Encode [0 1 0 1] /Functions "
      "[<< /FunctionType 2 /Domain [0 1] /N 1 >> << /FunctionType 2 /Domain [0 1] /N 1 >>] "
      ">>",
      "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [ 5 ] >>",
      "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
      "<< /FunctionType 5 /Domain [0 1] >>",
      "<< /Domain [0 1] >>",
  };
  for (const char* dict : dicts) {
    SCOPED_TRACE(dict);
    EXPECT_EQ(ParseFunction(QPDFObjectHandle::parse(dict)), nullptr);
  }
  struct StreamCase {
    const char* dict;
    const char* data;
  };
  // Stream cases: missing Range, an unsupported bit depth, a zero size, a size count that does not
  // match Domain, a table too large to allocate, and Type 4 programs that are unbraced, unclosed,
  // use an unknown operator, or misplace procedures.
  const StreamCase streams[] = {
      {"<< /FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 >>", "ab"},  // No Range.
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 7 >>", "ab"},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8 >>", "ab"},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8 >>", "ab"},
      {"<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Size [100000 100000] "
       "/BitsPerSample 8 >>",
       "ab"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "2 mul"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 2 mul"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 2 frobnicate }"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ { 1 } }"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ { 1 } { 0 } if }"},
      {"<< /FunctionType 4 /Domain [0 1] >>", "{ 2 mul }"},
  };
  for (const StreamCase& c : streams) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(ParseFunction(Stream(c.dict, c.data)), nullptr);
  }
  // Deeply nested procedures.
  std::string deep = "{ ";
  for (int i = 0; i < 10000; ++i) deep += "true { ";
  // 10000 procedure openings, none closed, must still yield null.
  EXPECT_EQ(PostScript(deep, "/Domain [0 1] /Range [0 1]"), nullptr);
}

TEST_F(FunctionTest, FunctionArrays) {
  QPDFObjectHandle array = QPDFObjectHandle::parse(
      "[ << /FunctionType 2 /Domain [0 1] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> ]");
  // Two one-input functions are combined side by side into one function with two outputs: the
  // identity gives 0.25 and the inverted ramp gives 0.75.
  auto combined = ParseFunctions(array, 1);
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->outputs(), 2);
  ExpectNear(Call(*combined, {0.25f}), {0.25f, 0.75f});
  // Neither member takes two inputs, so asking for two inputs fails.
  EXPECT_EQ(ParseFunctions(array, 2), nullptr);
  // A single dictionary is used as it is, keeping its own two outputs.
  auto single = ParseFunctions(
      QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /C1 [1 1] /C0 [0 0] /N 1 >>"), 1);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->outputs(), 2);
}

// A TR value as byte tables: one function for all three channels, an array of four whose
// first three apply (Identity allowed), and values that change nothing or are malformed.
TEST_F(FunctionTest, TransferTables) {
  // Channel tables are indexed by byte: entry i is the function at i / 255, scaled to 0..255.
  const std::string invert = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
  const std::string square = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>";
  auto one = MakeTransferTable(QPDFObjectHandle::parse(invert));
  ASSERT_NE(one, nullptr);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(one->channels[c][0], 255);
    // 51 / 255 = 0.2, inverted to 0.8, times 255 is 204.
    EXPECT_EQ(one->channels[c][51], 204);
  }
  auto four = MakeTransferTable(
      QPDFObjectHandle::parse("[" + square + " /Identity " + invert + " " + invert + "]"));
  ASSERT_NE(four, nullptr);
  // (128 / 255)^2 * 255 is about 64.25, stored as 64.
  EXPECT_EQ(four->channels[0][128], 64);
  EXPECT_EQ(four->channels[1][128], 128);
  // The inverse is 1 - 128 / 255 = 0.498, times 255 is about 127.
  EXPECT_EQ(four->channels[2][128], 127);
  // All of these must give null: names and arrays that change nothing, an array of the wrong
  // length or with an unknown name, an identity ramp, a two-input function and a bare number.
  for (const std::string& value :
       {std::string("/Identity"), std::string("/Default"), "[" + invert + " /Identity]",
        "[" + invert + " /Identity /Other " + invert + "]",
        std::string("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"),
        std::string("<< /FunctionType 2 /Domain [0 1 0 1] /C0 [0] /C1 [1] /N 1 >>"),
        std::string("42")}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(MakeTransferTable(QPDFObjectHandle::parse(value)), nullptr);
  }
}

}  // namespace
}  // namespace engine::color
