// Tokens of CMap programs (embedded CMaps, ToUnicode streams, the predefined CMaps): a small
// PostScript lexer that knows hex and literal strings, names, numbers, keywords and brackets.
#ifndef ENGINE_FONT_CMAP_LEXER_H_
#define ENGINE_FONT_CMAP_LEXER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::font {

struct CMapToken {
  enum class Kind { kEnd, kString, kName, kNumber, kKeyword, kArrayOpen, kArrayClose, kOther };
  Kind kind = Kind::kEnd;
  // Decoded bytes of a string, the name without '/', the keyword or the number's text.
  std::string text;
  double number = 0;
};

// A code given as a string token: its big-endian value, and whether it has 1 to 4 bytes.
uint32_t CodeValue(const std::string& bytes);
bool ValidCode(const std::string& bytes);

class CMapLexer {
 public:
  explicit CMapLexer(std::string_view data) : data_(data) {}

  // The next token; kEnd at the end of the data.
  CMapToken Next();

 private:
  void SkipSpaceAndComments();
  void ReadHexString(CMapToken* token);
  void ReadLiteralString(CMapToken* token);

  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_CMAP_LEXER_H_
