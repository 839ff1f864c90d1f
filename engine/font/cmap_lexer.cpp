// The CMap lexer.
#include "engine/font/cmap_lexer.h"

#include <cstdlib>

namespace engine::font {
namespace {

// Form feed and NUL count as whitespace as well as space, tab, CR and LF, so they separate tokens
// without producing any.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Packs at most the first four bytes big-endian, so the string 01 02 gives 0x0102 and 12 34 56 78
// 9A gives 0x12345678; an empty string gives 0.
uint32_t CodeValue(const std::string& bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

// Only codes of 1 to 4 bytes fit the uint32_t that CodeValue builds, so longer or empty strings
// are rejected here.
bool ValidCode(const std::string& bytes) { return !bytes.empty() && bytes.size() <= 4; }

void CMapLexer::SkipSpaceAndComments() {
  while (pos_ < data_.size()) {
    char c = data_[pos_];
    if (IsSpace(c)) {
      ++pos_;
    } else if (c == '%') {
      while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
    } else {
      break;
    }
  }
}

void CMapLexer::ReadHexString(CMapToken* token) {
  token->kind = CMapToken::Kind::kString;
  int high = -1;
  // Characters that are not hex digits, such as whitespace, are skipped; the digits pair up into
  // bytes. Without a closing '>' the string runs to the end of the data.
  while (pos_ < data_.size() && data_[pos_] != '>') {
    int h = Hex(data_[pos_++]);
    if (h < 0) continue;
    if (high < 0) {
      high = h;
    } else {
      token->text.push_back(static_cast<char>(high * 16 + h));
      high = -1;
    }
  }
  // An odd final digit gets a zero low nibble, so <123> yields the bytes 0x12 0x30.
  if (high >= 0) token->text.push_back(static_cast<char>(high * 16));
  if (pos_ < data_.size()) ++pos_;
}

void CMapLexer::ReadLiteralString(CMapToken* token) {
  token->kind = CMapToken::Kind::kString;
  // Balanced unescaped parentheses stay in the text; only the ')' that brings depth back to zero
  // ends the string, so (a(b)c) gives "a(b)c".
  int depth = 1;
  while (pos_ < data_.size()) {
    char c = data_[pos_++];
    if (c == '\\' && pos_ < data_.size()) {
      char e = data_[pos_++];
      switch (e) {
        case 'n':
          token->text.push_back('\n');
          break;
        case 'r':
          token->text.push_back('\r');
          break;
        case 't':
          token->text.push_back('\t');
          break;
        case 'b':
          token->text.push_back('\b');
          break;
        case 'f':
          token->text.push_back('\f');
          break;
        // A backslash before a line break drops that break character, so the string continues on
        // the next line without it.
        case '\r':
        case '\n':
          break;
        default:
          // Up to three octal digits form one byte: \101 gives 65, and \777 (511) is cut to its
          // low byte by the char cast.
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            for (int i = 0;
                 i < 2 && pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '7'; ++i) {
              v = v * 8 + (data_[pos_++] - '0');
            }
            token->text.push_back(static_cast<char>(v));
          } else {
            // Any other escaped character stands for itself, which covers \\, \( and \).
            token->text.push_back(e);
          }
      }
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
    token->text.push_back(c);
  }
}

CMapToken CMapLexer::Next() {
  CMapToken token;
  SkipSpaceAndComments();
  if (pos_ >= data_.size()) return token;
  char c = data_[pos_++];
  if (c == '<') {
    // "<<" opens a dictionary, not a hex string, and comes back as kOther so the parser can pass
    // over it.
    if (pos_ < data_.size() && data_[pos_] == '<') {
      ++pos_;
      token.kind = CMapToken::Kind::kOther;
      token.text = "<<";
      return token;
    }
    ReadHexString(&token);
    return token;
  }
  if (c == '(') {
    ReadLiteralString(&token);
    return token;
  }
  if (c == '[') {
    token.kind = CMapToken::Kind::kArrayOpen;
    return token;
  }
  if (c == ']') {
    token.kind = CMapToken::Kind::kArrayClose;
    return token;
  }
  // A name runs from after the '/' to the next whitespace or delimiter, so "/A/B" gives two names.
  if (c == '/' || !IsDelimiter(c)) {
    size_t start = c == '/' ? pos_ : pos_ - 1;
    while (pos_ < data_.size() && !IsSpace(data_[pos_]) && !IsDelimiter(data_[pos_])) ++pos_;
    token.text.assign(data_.substr(start, pos_ - start));
    if (c == '/') {
      token.kind = CMapToken::Kind::kName;
      return token;
    }
    char* end = nullptr;
    // The whole word must parse as a number, or it becomes a keyword: "12" is a number and
    // "begincidrange" is a keyword. strtod also accepts forms such as "1e3".
    double value = std::strtod(token.text.c_str(), &end);
    if (!token.text.empty() && end == token.text.c_str() + token.text.size()) {
      token.kind = CMapToken::Kind::kNumber;
      token.number = value;
    } else {
      token.kind = CMapToken::Kind::kKeyword;
    }
    return token;
  }
  // ">>" is consumed whole but its token text is just ">". Other lone delimiters come back as
  // one-character kOther tokens.
  if (c == '>' && pos_ < data_.size() && data_[pos_] == '>') ++pos_;
  token.kind = CMapToken::Kind::kOther;
  token.text.assign(1, c);
  return token;
}

}  // namespace engine::font
