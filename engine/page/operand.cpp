// Converting operands to PDF objects.
#include "engine/page/operand.h"

#include <cmath>

namespace engine::page {
namespace {

// Arrays and dictionaries nested deeper than this end early.
constexpr int kMaxDepth = 32;
// Items kept per operand (all nesting levels together); further items are read and dropped.
constexpr size_t kMaxItems = 1 << 18;

// `items_left` is one budget shared by all nesting levels of one ReadOperand call.
bool ReadInto(ContentLexer& lexer, ContentLexer::Token token, Operand* out, int depth,
              size_t* items_left) {
  using Token = ContentLexer::Token;
  // `out` may be a reused item from an earlier iteration, so its children are cleared first to
  // avoid keeping stale ones.
  out->items.clear();
  switch (token) {
    case Token::kNumber:
      out->kind = Operand::Kind::kNumber;
      out->number = lexer.number();
      return true;
    case Token::kTrue:
    case Token::kFalse:
      out->kind = Operand::Kind::kBool;
      out->number = token == Token::kTrue ? 1 : 0;
      return true;
    case Token::kNull:
      out->kind = Operand::Kind::kNull;
      return true;
    case Token::kName:
      out->kind = Operand::Kind::kName;
      out->text = lexer.text();
      return true;
    case Token::kString:
      out->kind = Operand::Kind::kString;
      out->text = lexer.text();
      return true;
    case Token::kArrayOpen:
    case Token::kDictOpen:
      break;
    default:
      return false;
  }
  const bool dict = token == Token::kDictOpen;
  out->kind = dict ? Operand::Kind::kDict : Operand::Kind::kArray;
  const Token close = dict ? Token::kDictClose : Token::kArrayClose;
  Operand item;
  for (;;) {
    // The position before each token is remembered so the lexer can be put back.
    const size_t before = lexer.position();
    const Token next = lexer.Next();
    // Reaching the end of the data closes the container with whatever was read and still returns
    // true.
    if (next == close || next == Token::kEnd) break;
    if (next == Token::kError || next == Token::kKeyword || next == Token::kArrayClose ||
        next == Token::kDictClose) {
      // A keyword, an error or a mismatched close ends the container and is left for the caller to
      // read again. For example, in "[1 2 Tj", the array holds 1 and 2, and Tj is read next as the
      // operator.
      lexer.set_position(before);
      break;
    }
    // A container opening past kMaxDepth is not entered; the caller meets its opening token again.
    if ((next == Token::kArrayOpen || next == Token::kDictOpen) && depth >= kMaxDepth) {
      lexer.set_position(before);
      break;
    }
    if (!ReadInto(lexer, next, &item, depth + 1, items_left)) break;
    // Once the budget is spent, items are still read to keep the lexer in step, but they are
    // discarded.
    if (*items_left == 0) continue;
    --*items_left;
    out->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool ReadOperand(ContentLexer& lexer, ContentLexer::Token first, Operand* out) {
  size_t items_left = kMaxItems;
  return ReadInto(lexer, first, out, 0, &items_left);
}

QPDFObjectHandle Operand::ToObject() const {
  switch (kind) {
    case Kind::kNumber:
      // Whole numbers within the 32-bit range become integers, so 3.0 gives 3. Others, such as
      // 2.5, become reals written with six decimal places and trailing zeros trimmed.
      if (number == std::floor(number) && std::fabs(number) < 2147483648.0) {
        return QPDFObjectHandle::newInteger(static_cast<long long>(number));
      }
      return QPDFObjectHandle::newReal(number, 6, true);
    case Kind::kBool:
      return QPDFObjectHandle::newBool(number != 0);
    case Kind::kNull:
      return QPDFObjectHandle::newNull();
    case Kind::kName:
      return QPDFObjectHandle::newName("/" + text);
    case Kind::kString:
      return QPDFObjectHandle::newString(text);
    case Kind::kArray: {
      QPDFObjectHandle array = QPDFObjectHandle::newArray();
      for (const Operand& item : items) array.appendItem(item.ToObject());
      return array;
    }
    case Kind::kDict: {
      QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
      // Items alternate key and value. A trailing unpaired item is ignored, and a pair whose key
      // is not a name is skipped. A repeated key keeps its last value.
      for (size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].IsName()) dict.replaceKey("/" + items[i].text, items[i + 1].ToObject());
      }
      return dict;
    }
  }
  return QPDFObjectHandle::newNull();
}

}  // namespace engine::page
