// Content stream tokens and operands.
#include "engine/page/content_lexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/page/operand.h"

namespace engine::page {
namespace {

using Token = ContentLexer::Token;

// Renders each token as short text; numbers go through %g, so -.5 shows as n:-0.5. An error token
// is recorded and ends the list. The guard of 1000 tokens stops a lexer that never reaches kEnd.
std::vector<std::string> Describe(std::string_view data) {
  ContentLexer lexer(data);
  std::vector<std::string> out;
  for (int guard = 0; guard < 1000; ++guard) {
    const Token t = lexer.Next();
    switch (t) {
      case Token::kNumber: {
        char buf[32];
        snprintf(buf, sizeof buf, "n:%g", lexer.number());
        out.push_back(buf);
        break;
      }
      case Token::kTrue:
        out.push_back("true");
        break;
      case Token::kFalse:
        out.push_back("false");
        break;
      case Token::kNull:
        out.push_back("null");
        break;
      case Token::kName:
        out.push_back("/" + lexer.text());
        break;
      case Token::kString:
        out.push_back("s:" + lexer.text());
        break;
      case Token::kArrayOpen:
        out.push_back("[");
        break;
      case Token::kArrayClose:
        out.push_back("]");
        break;
      case Token::kDictOpen:
        out.push_back("<<");
        break;
      case Token::kDictClose:
        out.push_back(">>");
        break;
      case Token::kKeyword:
        out.push_back("k:" + lexer.text());
        break;
      case Token::kEnd:
        return out;
      case Token::kError:
        out.push_back("error");
        return out;
    }
  }
  return out;
}

TEST(ContentLexerTest, Tokens) {
  struct Case {
    const char* input;
    std::vector<std::string> tokens;
  };
  // The signs and dots are lenient: a lone - or . reads as 0, 4. reads as 4, --2 reads as 2, and
  // 1.2.3 is a keyword. #20 in a name is a space. An octal escape takes at most three digits, so
  // \0609 is '0' then '9'. A hex string with an odd digit count pads the last digit with 0, so
  // <…6> ends in 0x60 and <414 gives A@, and unterminated strings keep what they read. A control
  // byte such as 0x01 is an error, and ), } and { are keywords.
  const Case cases[] = {
      {"1 0 0 1 10.5 -.5 cm", {"n:1", "n:0", "n:0", "n:1", "n:10.5", "n:-0.5", "k:cm"}},
      {"+3 -0 4. --2", {"n:3", "n:-0", "n:4", "n:2"}},
      {"[(a) - (b) .] TJ", {"[", "s:a", "n:0", "s:b", "n:0", "]", "k:TJ"}},
      {"/F1 12 Tf", {"/F1", "n:12", "k:Tf"}},
      {"/A#20B/C", {"/A B", "/C"}},
      {"(a\\(b\\)c) Tj", {"s:a(b)c", "k:Tj"}},
      {"(x(y)z)", {"s:x(y)z"}},
      {"(\\101\\60\\0609\\n\\\\)", {std::string("s:A00") + "9\n\\"}},
      {"(line\\\ncontinued)", {"s:linecontinued"}},
      {"<48 65 6C6c 6>", {"s:Hell`"}},
      {"[1 (a) /N] TJ", {"[", "n:1", "s:a", "/N", "]", "k:TJ"}},
      {"<< /K true /L false /M null >>", {"<<", "/K", "true", "/L", "false", "/M", "null", ">>"}},
      {"% comment\nq 1.2.3 Q", {"k:q", "k:1.2.3", "k:Q"}},
      {"T* ' \"", {"k:T*", "k:'", "k:\""}},
      {"q\x01Q", {"k:q", "error"}},
      {"(unterminated", {"s:unterminated"}},
      {"<414", {"s:A@"}},
      {") } {", {"k:)", "k:}", "k:{"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Describe(c.input), c.tokens);
  }
}

TEST(ContentLexerTest, NumberValues) {
  struct Case {
    const char* input;
    double value;
  };
  // Long digit strings must round to the nearest double rather than gather error digit by digit;
  // "-." is still a number, 0.
  const Case cases[] = {
      {"0.1", 0.1},
      {"-12.375", -12.375},
      {"595.2756", 595.2756},
      {"000123.4500", 123.45},
      {".000001", 1e-6},
      {"3.14159265358979323846264", 3.141592653589793},
      {"123456789012345678901234", 1.2345678901234568e23},
      {"-.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ContentLexer lexer(c.input);
    ASSERT_EQ(lexer.Next(), Token::kNumber);
    // Operands are used as floats; the double is within a few units of its last place.
    EXPECT_EQ(static_cast<float>(lexer.number()), static_cast<float>(c.value));
    // The tolerance scales with the value; for 0 it is exact.
    EXPECT_NEAR(lexer.number(), c.value, std::fabs(c.value) * 1e-15);
    EXPECT_EQ(lexer.Next(), Token::kEnd);
  }
}

TEST(OperandTest, CompositeOperandsAndTheirObjects) {
  ContentLexer lexer("[1 [2 (x)] << /A /B /C [3] >>] Tj");
  Operand op;
  // ReadOperand takes the first token and reads the whole nested array with its dictionary,
  // leaving the lexer just before Tj.
  ASSERT_TRUE(ReadOperand(lexer, lexer.Next(), &op));
  ASSERT_TRUE(op.IsArray());
  ASSERT_EQ(op.items.size(), 3u);
  EXPECT_EQ(op.ToObject().unparse(), "[ 1 [ 2 (x) ] << /A /B /C [ 3 ] >> ]");
  EXPECT_EQ(lexer.Next(), Token::kKeyword);
  EXPECT_EQ(lexer.text(), "Tj");
}

TEST(OperandTest, KeywordEndsAnUnclosedArray) {
  ContentLexer lexer("[1 2 TJ 5");
  Operand op;
  // The keyword TJ ends the unclosed array after two items and is not consumed, so the next token
  // is TJ itself; the 5 after it is left unread.
  ASSERT_TRUE(ReadOperand(lexer, lexer.Next(), &op));
  EXPECT_EQ(op.items.size(), 2u);
  EXPECT_EQ(lexer.Next(), Token::kKeyword);
  EXPECT_EQ(lexer.text(), "TJ");
}

TEST(OperandTest, DeepNestingAndHugeArraysStayBounded) {
  std::string deep(100000, '[');
  deep += "1";
  deep += std::string(100000, ']');
  ContentLexer lexer(deep);
  Operand op;
  // Reading terminates; the structure past the depth limit is flattened.
  int reads = 0;
  // Each ReadOperand call must consume tokens in bulk; 200000 calls is more than enough for 200001
  // tokens read one structure at a time.
  for (Token t = lexer.Next(); t != Token::kEnd && reads < 200000; t = lexer.Next()) {
    ReadOperand(lexer, t, &op);
    ++reads;
  }
  EXPECT_LT(reads, 200000);

  std::string huge = "[";
  for (int i = 0; i < 300000; ++i) huge += "1 ";
  huge += "]";
  ContentLexer big(huge);
  ASSERT_TRUE(ReadOperand(big, big.Next(), &op));
  // An array is capped at 2^18 = 262144 items; the remaining 37856 numbers and the closing bracket
  // are still consumed, so the next token is kEnd.
  EXPECT_EQ(op.items.size(), size_t{1} << 18);
  EXPECT_EQ(big.Next(), Token::kEnd);
}

}  // namespace
}  // namespace engine::page
