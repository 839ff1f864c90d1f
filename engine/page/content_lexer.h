// Splits content stream bytes into tokens: numbers, names, strings, array and dictionary
// brackets and operator keywords. Works in place over the bytes; never throws.
#ifndef ENGINE_PAGE_CONTENT_LEXER_H_
#define ENGINE_PAGE_CONTENT_LEXER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::page {

class ContentLexer {
 public:
  enum class Token {
    kNumber,
    kTrue,
    kFalse,
    kNull,
    kName,
    kString,
    kArrayOpen,
    kArrayClose,
    kDictOpen,
    kDictClose,
    kKeyword,
    kEnd,
    // Bytes that cannot start any token (binary data); the rest of the stream is unusable.
    kError,
  };

  explicit ContentLexer(std::string_view data) : data_(data) {}

  Token Next();

  // The value of the last kNumber.
  double number() const { return number_; }
  // The last kName (decoded, without the slash), kString (decoded bytes) or kKeyword.
  const std::string& text() const { return text_; }

  std::string_view data() const { return data_; }
  size_t position() const { return pos_; }
  void set_position(size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }

  static bool IsWhitespace(unsigned char c) { return kClass[c] == kWhitespace; }
  static bool IsDelimiter(unsigned char c) { return kClass[c] == kDelimiter; }
  static bool IsRegular(unsigned char c) { return kClass[c] >= kRegular; }

 private:
  // Byte classes: control bytes other than white space are regular bytes that cannot be
  // part of an operator or number (binary data).
  enum : uint8_t { kWhitespace, kDelimiter, kRegular, kControl };
  static const uint8_t* const kClass;

  void SkipWhitespaceAndComments();
  Token ReadLiteralString();
  Token ReadHexString();
  Token ReadName();
  Token ReadRegular();
  // Reads the token at pos_ as a number into number_; false (pos_ unchanged) when the
  // token is not one.
  bool ReadNumber();

  std::string_view data_;
  size_t pos_ = 0;
  double number_ = 0;
  std::string text_;
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_CONTENT_LEXER_H_
