// ToUnicode parsing.
#include "engine/font/to_unicode.h"

#include "engine/font/cmap_lexer.h"
#include "engine/font/glyph_list.h"

namespace engine::font {
namespace {

using Kind = CMapToken::Kind;

// The text of a destination: a UTF-16BE string (an empty one stands for no text) or a glyph
// name. False when it gives no character: an unknown name, or bytes that are no UTF-16.
bool Destination(const CMapToken& token, std::u32string* text) {
  // A glyph name counts only if it maps to text. A string counts if it decodes to text or was
  // empty, an empty one meaning "no text". Bytes that decode to nothing, such as one byte or a
  // lone surrogate, are rejected.
  if (token.kind == Kind::kName) {
    *text = GlyphNameToUnicode(token.text);
    return !text->empty();
  }
  *text = DecodeUtf16Be(token.text);
  return !text->empty() || token.text.empty();
}

}  // namespace

std::u32string DecodeUtf16Be(std::string_view bytes) {
  std::u32string out;
  // `i + 1 < size` stops before an odd last byte, so it is never read.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = (static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1]);
    // Joins a high surrogate with a following low one. Example D83D DE00: 0x3D shifted by 10 is
    // 0xF400, plus 0x200 plus 0x10000, which gives U+1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t low = (static_cast<uint8_t>(bytes[i + 2]) << 8) | static_cast<uint8_t>(bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Lone surrogates are dropped and the next unit is read.
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    out.push_back(unit);
  }
  return out;
}

// Scans every keyword and only reads bfchar and bfrange blocks. A block ends at the first token of
// the wrong kind, usually its end keyword, which is consumed by that read. A bad entry inside a
// block is skipped and reading goes on. The outer loop stops once kMaxEntries entries are stored.
std::shared_ptr<const ToUnicodeMap> ToUnicodeMap::Parse(std::string_view data) {
  auto map = std::make_shared<ToUnicodeMap>();
  CMapLexer lexer(data);
  size_t entries = 0;
  for (CMapToken token = lexer.Next(); token.kind != Kind::kEnd && entries < kMaxEntries;
       token = lexer.Next()) {
    if (token.kind != Kind::kKeyword) continue;
    if (token.text == "beginbfchar") {
      for (;;) {
        CMapToken code = lexer.Next();
        if (code.kind != Kind::kString) break;
        CMapToken dest = lexer.Next();
        if (dest.kind != Kind::kString && dest.kind != Kind::kName) break;
        std::u32string text;
        if (!ValidCode(code.text) || !Destination(dest, &text)) continue;
        // Counted before inserting, so at most kMaxEntries entries are stored.
        if (++entries > kMaxEntries) break;
        uint32_t key = CodeValue(code.text);
        map->map_.Insert(key, key, std::move(text));
      }
    } else if (token.text == "beginbfrange") {
      for (;;) {
        CMapToken low = lexer.Next();
        if (low.kind != Kind::kString) break;
        CMapToken high = lexer.Next();
        if (high.kind != Kind::kString) break;
        CMapToken dest = lexer.Next();
        bool valid = ValidCode(low.text) && ValidCode(high.text);
        uint32_t first = CodeValue(low.text);
        uint32_t last = CodeValue(high.text);
        // Each array item maps the next code from `first`. Items past `last` or in an invalid
        // range are still read, so the lexer stays in step. The loop ends by consuming the array's
        // closing token.
        if (dest.kind == Kind::kArrayOpen) {
          uint32_t key = first;
          for (CMapToken item = lexer.Next();
               item.kind == Kind::kString || item.kind == Kind::kName; item = lexer.Next()) {
            std::u32string text;
            if (valid && key <= last && Destination(item, &text) && ++entries <= kMaxEntries) {
              map->map_.Insert(key, key, std::move(text));
            }
            ++key;
          }
          continue;
        }
        if (dest.kind != Kind::kString && dest.kind != Kind::kName) break;
        std::u32string text;
        if (!valid || first > last || !Destination(dest, &text)) continue;
        if (++entries > kMaxEntries) break;
        // A single destination covers the whole range. AdvanceText adds the offset to its last
        // character, so <20> <22> <0041> maps code 0x22 to "C".
        map->map_.Insert(first, last, std::move(text));
      }
    }
  }
  return map;
}

bool ToUnicodeMap::Lookup(uint32_t code, std::u32string* text) const {
  std::u32string found;
  // U+0000 is what producers write for a glyph whose text they do not know.
  if (!map_.Lookup(code, &found) || found == std::u32string(1, U'\0')) return false;
  *text = std::move(found);
  return true;
}

}  // namespace engine::font
