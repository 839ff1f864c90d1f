// Content stream tokenizer.
#include "engine/page/content_lexer.h"

#include <cmath>

namespace engine::page {
namespace {

// The table is filled at compile time: 0 for the six whitespace bytes, 1 for delimiters, 3 for
// other bytes below 0x20, and 2 for everything else, including bytes 0x7F and above.
struct ClassTable {
  uint8_t v[256];
  constexpr ClassTable() : v() {
    for (int c = 0; c < 256; ++c) {
      v[c] = c < 0x20 ? 3 : 2;
    }
    // This runs after the control-byte fill, so that NUL, tab, LF, FF and CR, all below 0x20, end
    // up as whitespace.
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) v[c] = 0;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) v[c] = 1;
  }
};
constexpr ClassTable kClassTable;

// Literal strings nest parentheses; deeper nesting than this is kept as plain bytes.
constexpr int kMaxParenDepth = 1 << 16;

// Gives -1 for a non-hex byte; callers skip the byte or keep it literally.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits gathered into an integer stop growing at this bound, which keeps it exact in a
// double (below 2^53); later digits only extend the integer part's magnitude.
constexpr uint64_t kMantissaLimit = 900000000000000;

// 10^n for the exponents a number token can have.
double PowerOfTen(int n) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The table holds exact powers up to 1e22, the largest power of ten a double holds exactly;
  // larger counts fall back to pow.
  return n < 23 ? kPowers[n] : std::pow(10.0, n);
}

}  // namespace

const uint8_t* const ContentLexer::kClass = kClassTable.v;

void ContentLexer::SkipWhitespaceAndComments() {
  while (pos_ < data_.size()) {
    const unsigned char c = data_[pos_];
    if (IsWhitespace(c)) {
      ++pos_;
    } else if (c == '%') {
      while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
    } else {
      break;
    }
  }
}

ContentLexer::Token ContentLexer::Next() {
  SkipWhitespaceAndComments();
  if (pos_ >= data_.size()) return Token::kEnd;
  const unsigned char c = data_[pos_];
  switch (c) {
    case '(':
      ++pos_;
      return ReadLiteralString();
    case '<':
      // "<<" opens a dictionary; a single "<" starts a hex string.
      if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '<') {
        pos_ += 2;
        return Token::kDictOpen;
      }
      ++pos_;
      return ReadHexString();
    case '>':
      if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '>') {
        pos_ += 2;
        return Token::kDictClose;
      }
      ++pos_;
      // A lone ">" outside a hex string has no token type, so it is reported as a one-character
      // keyword.
      text_ = ">";
      return Token::kKeyword;
    case '[':
      ++pos_;
      return Token::kArrayOpen;
    case ']':
      ++pos_;
      return Token::kArrayClose;
    case '/':
      ++pos_;
      return ReadName();
    // Stray ")", "{" and "}" are also reported as one-character keywords.
    case ')':
    case '{':
    case '}':
      ++pos_;
      text_.assign(1, static_cast<char>(c));
      return Token::kKeyword;
    default:
      break;
  }
  // A token may not start with a control byte or a byte 0x7F or above; kError is returned with
  // pos_ still on that byte.
  if (c < 0x20 || c >= 0x7f) return Token::kError;
  return ReadRegular();
}

ContentLexer::Token ContentLexer::ReadLiteralString() {
  text_.clear();
  // Depth starts at 1 for the opening parenthesis that Next already consumed.
  int depth = 1;
  while (pos_ < data_.size()) {
    const char c = data_[pos_++];
    if (c == ')') {
      if (--depth == 0) return Token::kString;
      text_.push_back(c);
    } else if (c == '(') {
      // Past the cap, an opening parenthesis is stored but not counted, so fewer closing ones are
      // needed to end the string.
      if (depth < kMaxParenDepth) ++depth;
      text_.push_back(c);
    } else if (c == '\\') {
      // A backslash as the last byte ends the loop, and the string is returned without it.
      if (pos_ >= data_.size()) break;
      const char e = data_[pos_++];
      switch (e) {
        case 'n':
          text_.push_back('\n');
          break;
        case 'r':
          text_.push_back('\r');
          break;
        case 't':
          text_.push_back('\t');
          break;
        case 'b':
          text_.push_back('\b');
          break;
        case 'f':
          text_.push_back('\f');
          break;
        // A backslash followed by CR, LF or CR LF continues the line and adds nothing.
        case '\r':
          if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
          break;
        case '\n':
          break;
        default:
          // An octal escape takes up to three digits and keeps the low byte, so \101 gives 'A' and
          // \777 (511) gives 0xFF.
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int k = 0;
                 k < 2 && pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '7'; ++k) {
              value = value * 8 + (data_[pos_++] - '0');
            }
            text_.push_back(static_cast<char>(value & 0xff));
          } else {
            // Any other escaped byte stands for itself, which covers \\, \( and \).
            text_.push_back(e);
          }
          break;
      }
    } else if (c == '\r') {
      // An end of line inside a string reads as a single newline.
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
      text_.push_back('\n');
    } else {
      text_.push_back(c);
    }
  }
  // Data that ends before the closing parenthesis still gives a string of what was read.
  return Token::kString;
}

ContentLexer::Token ContentLexer::ReadHexString() {
  text_.clear();
  int high = -1;
  while (pos_ < data_.size()) {
    const unsigned char c = data_[pos_++];
    if (c == '>') break;
    const int v = HexValue(c);
    // Whitespace and any other non-hex byte inside a hex string is skipped.
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      text_.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  // With an odd digit count, the last digit gets a zero low half: <ABC> gives the bytes AB C0.
  if (high >= 0) text_.push_back(static_cast<char>(high << 4));
  return Token::kString;
}

ContentLexer::Token ContentLexer::ReadName() {
  text_.clear();
  while (pos_ < data_.size() && IsRegular(data_[pos_])) {
    const char c = data_[pos_++];
    // "#" with two hex digits after it is one byte, so #20 gives a space; otherwise, as in /A#G1
    // or a "#" near the end, the "#" is kept literally.
    if (c == '#' && pos_ + 1 < data_.size()) {
      const int h = HexValue(data_[pos_]);
      const int l = HexValue(data_[pos_ + 1]);
      if (h >= 0 && l >= 0) {
        text_.push_back(static_cast<char>(h << 4 | l));
        pos_ += 2;
        continue;
      }
    }
    text_.push_back(c);
  }
  return Token::kName;
}

// Numbers are most of a content stream's tokens, so they are read in the same pass that
// finds the token's end: optional signs, digits, one point. A token of signs and a point
// alone, such as "-" in a TJ array, reads as 0 as in other readers.
bool ContentLexer::ReadNumber() {
  const char* p = data_.data() + pos_;
  const char* const end = data_.data() + data_.size();
  bool negative = false;
  // Each "-" flips the sign, so "--5" reads as 5 and "+-5" as -5.
  for (; p < end && (*p == '+' || *p == '-'); ++p) negative ^= *p == '-';
  uint64_t mantissa = 0;
  int dropped_digits = 0;
  int fraction_digits = 0;
  const char* digits_start = p;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
    // Once the mantissa reaches the limit, further integer digits only count as a scale. For
    // example, 12345678901234567890 keeps 1234567890123456 and multiplies it by 10^4.
    if (mantissa < kMantissaLimit) {
      mantissa = mantissa * 10 + (*p - '0');
    } else {
      ++dropped_digits;
    }
  }
  bool digits = p != digits_start;
  if (p < end && *p == '.') {
    digits_start = ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
      // Fraction digits past the limit are dropped, because they do not change the magnitude.
      if (mantissa < kMantissaLimit) {
        mantissa = mantissa * 10 + (*p - '0');
        ++fraction_digits;
      }
    }
    digits |= p != digits_start;
  }
  // A regular byte right after the number, as in "12abc" or "1.2.3", means this is not a number;
  // pos_ is left alone and ReadRegular reads the token as a keyword.
  if (p < end && kClass[static_cast<unsigned char>(*p)] == kRegular) return false;
  pos_ = p - data_.data();
  // For example, "-12.50" gives mantissa 1250 and two fraction digits, so 12.5, which is then
  // negated.
  double value = static_cast<double>(mantissa);
  if (dropped_digits > 0) value *= PowerOfTen(dropped_digits);
  if (fraction_digits > 0) value /= PowerOfTen(fraction_digits);
  number_ = !digits ? 0 : negative ? -value : value;
  return true;
}

ContentLexer::Token ContentLexer::ReadRegular() {
  const char first = data_[pos_];
  // A number is tried only when the first byte could begin one.
  if (((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.') &&
      ReadNumber()) {
    return Token::kNumber;
  }
  const size_t start = pos_;
  // Control bytes end a token: they are binary data, reported by the next call.
  while (pos_ < data_.size() && kClass[static_cast<unsigned char>(data_[pos_])] == kRegular) {
    ++pos_;
  }
  // The token is viewed in place and compared before anything is copied into text_.
  const std::string_view token = data_.substr(start, pos_ - start);
  if (token == "true") return Token::kTrue;
  if (token == "false") return Token::kFalse;
  if (token == "null") return Token::kNull;
  // Every other run of regular bytes, including a malformed number such as "1.2.3", is a keyword,
  // its text in text_.
  text_.assign(token);
  return Token::kKeyword;
}

}  // namespace engine::page
