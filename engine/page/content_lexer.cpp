// Content stream tokenizer.
#include "engine/page/content_lexer.h"

namespace engine::page {
namespace {

struct ClassTable {
  uint8_t v[256];
  constexpr ClassTable() : v() {
    for (int c = 0; c < 256; ++c) {
      v[c] = c < 0x20 ? 3 : 2;
    }
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) v[c] = 0;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) v[c] = 1;
  }
};
constexpr ClassTable kClassTable;

// Literal strings nest parentheses; deeper nesting than this is kept as plain bytes.
constexpr int kMaxParenDepth = 1 << 16;

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses a whole regular token as a PDF number (optional signs, digits, one point). A token of
// signs and a point alone, such as "-" in a TJ array, reads as 0 as in other readers.
bool ParseNumber(std::string_view token, double* out) {
  size_t i = 0;
  bool negative = false;
  while (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    if (token[i] == '-') negative = !negative;
    ++i;
  }
  double value = 0;
  bool digits = false;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + (token[i] - '0');
    digits = true;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    double scale = 0.1;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
      value += (token[i] - '0') * scale;
      scale *= 0.1;
      digits = true;
    }
  }
  if (i != token.size()) return false;
  *out = !digits ? 0 : negative ? -value : value;
  return true;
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
    case ')':
    case '{':
    case '}':
      ++pos_;
      text_.assign(1, static_cast<char>(c));
      return Token::kKeyword;
    default:
      break;
  }
  if (c < 0x20 || c >= 0x7f) return Token::kError;
  return ReadRegular();
}

ContentLexer::Token ContentLexer::ReadLiteralString() {
  text_.clear();
  int depth = 1;
  while (pos_ < data_.size()) {
    const char c = data_[pos_++];
    if (c == ')') {
      if (--depth == 0) return Token::kString;
      text_.push_back(c);
    } else if (c == '(') {
      if (depth < kMaxParenDepth) ++depth;
      text_.push_back(c);
    } else if (c == '\\') {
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
        case '\r':
          if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
          break;
        case '\n':
          break;
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int k = 0;
                 k < 2 && pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '7'; ++k) {
              value = value * 8 + (data_[pos_++] - '0');
            }
            text_.push_back(static_cast<char>(value & 0xff));
          } else {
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
  return Token::kString;
}

ContentLexer::Token ContentLexer::ReadHexString() {
  text_.clear();
  int high = -1;
  while (pos_ < data_.size()) {
    const unsigned char c = data_[pos_++];
    if (c == '>') break;
    const int v = HexValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      text_.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) text_.push_back(static_cast<char>(high << 4));
  return Token::kString;
}

ContentLexer::Token ContentLexer::ReadName() {
  text_.clear();
  while (pos_ < data_.size() && IsRegular(data_[pos_])) {
    const char c = data_[pos_++];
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

ContentLexer::Token ContentLexer::ReadRegular() {
  const size_t start = pos_;
  // Control bytes end a token: they are binary data, reported by the next call.
  while (pos_ < data_.size() && kClass[static_cast<unsigned char>(data_[pos_])] == kRegular) {
    ++pos_;
  }
  const std::string_view token = data_.substr(start, pos_ - start);
  const char first = token[0];
  if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.') {
    if (ParseNumber(token, &number_)) return Token::kNumber;
  }
  if (token == "true") return Token::kTrue;
  if (token == "false") return Token::kFalse;
  if (token == "null") return Token::kNull;
  text_.assign(token);
  return Token::kKeyword;
}

}  // namespace engine::page
