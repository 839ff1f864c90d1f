// An operand of a content stream operator, as the lexer produced it: a number, name,
// string, boolean, null, or an array or dictionary of operands.
#ifndef ENGINE_PAGE_OPERAND_H_
#define ENGINE_PAGE_OPERAND_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/page/content_lexer.h"

namespace engine::page {

struct Operand {
  enum class Kind : uint8_t { kNumber, kBool, kNull, kName, kString, kArray, kDict };

  Kind kind = Kind::kNull;
  // Numbers; booleans as 0 or 1.
  double number = 0;
  // Names (without the slash) and string bytes.
  std::string text;
  // Array items; for a dictionary, keys (names) and values alternating.
  std::vector<Operand> items;

  bool IsNumber() const { return kind == Kind::kNumber; }
  bool IsName() const { return kind == Kind::kName; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsArray() const { return kind == Kind::kArray; }
  bool IsDict() const { return kind == Kind::kDict; }
  float AsFloat() const { return static_cast<float>(number); }

  // The operand as a direct PDF object.
  QPDFObjectHandle ToObject() const;
};

// Reads the operand that token `first` (just read from `lexer`) starts; arrays and
// dictionaries are read to their end, with bounded nesting and item counts. A keyword
// inside them ends them early and is left for the next read. False when `first` starts
// no operand (a keyword, a closing bracket, the end or an error).
bool ReadOperand(ContentLexer& lexer, ContentLexer::Token first, Operand* out);

}  // namespace engine::page

#endif  // ENGINE_PAGE_OPERAND_H_
