// CMap parsing and code splitting.
#include "engine/font/cmap.h"

#include <algorithm>

#include "engine/font/cmap_lexer.h"

namespace engine::font {
namespace {

using Kind = CMapToken::Kind;

}  // namespace

// One two-byte codespace from 0000 to FFFF with no stored ranges; Cid returns each two-byte code
// as its own CID through identity_.
std::shared_ptr<const CMap> CMap::Identity(bool vertical) {
  auto cmap = std::make_shared<CMap>();
  cmap->codespaces_.push_back({2, {0, 0, 0, 0}, {0xFF, 0xFF, 0, 0}});
  cmap->identity_ = true;
  cmap->vertical_ = vertical;
  cmap->name_ = vertical ? "Identity-V" : "Identity-H";
  cmap->ordering_ = "Identity";
  return cmap;
}

void CMap::InheritFrom(const CMap& parent) {
  // The parent's codespaces are appended after the CMap's own, and NextCode tries those own ranges
  // first among ranges of equal length.
  for (const Codespace& c : parent.codespaces_) codespaces_.push_back(c);
  // Identity is inherited only while the CMap has read no CID mappings of its own, e.g. when
  // usecmap comes first.
  if (parent.identity_ && cids_.empty()) identity_ = true;
  // The parent's ranges are copied first and the CMap's own are inserted after them, so its own
  // mappings are applied last; notdef ranges follow the same order.
  CidMap own = std::move(cids_);
  cids_ = parent.cids_;
  own.ForEach([this](uint64_t low, uint64_t high, uint32_t cid) { cids_.Insert(low, high, cid); });
  NotdefMap own_notdefs = std::move(notdefs_);
  notdefs_ = parent.notdefs_;
  own_notdefs.ForEach(
      [this](uint64_t low, uint64_t high, uint32_t cid) { notdefs_.Insert(low, high, cid); });
  // The CMap keeps an ordering of its own; WMode 1 in either CMap makes the result vertical.
  if (ordering_.empty()) {
    ordering_ = parent.ordering_;
  }
  if (parent.vertical_) vertical_ = true;
}

std::shared_ptr<const CMap> CMap::Parse(std::string_view data, const Resolver& resolver,
                                        int depth) {
  auto cmap = std::make_shared<CMap>();
  CMapLexer lexer(data);
  // Counts codespace, CID and notdef entries together; once kMaxEntries is reached, the rest of
  // the program is ignored.
  size_t entries = 0;
  std::string last_name;
  CMapToken previous;
  for (CMapToken token = lexer.Next(); token.kind != Kind::kEnd && entries < kMaxEntries;
       token = lexer.Next()) {
    // A value is recognized by the name token just before it: "/CMapName /X", "/Ordering
    // (Japan1)", "/WMode 1". last_name keeps the latest name for a following usecmap.
    if (token.kind == Kind::kName) {
      if (previous.kind == Kind::kName && previous.text == "CMapName") cmap->name_ = token.text;
      last_name = token.text;
    } else if (token.kind == Kind::kString) {
      if (previous.kind == Kind::kName && previous.text == "Ordering") cmap->ordering_ = token.text;
    } else if (token.kind == Kind::kNumber) {
      if (previous.kind == Kind::kName && previous.text == "WMode") {
        cmap->vertical_ = token.number == 1;
      }
    } else if (token.kind == Kind::kKeyword) {
      const std::string& k = token.text;
      if (k == "usecmap") {
        // depth bounds chains and loops of usecmap; a resolver that returns nothing leaves the
        // CMap as read so far.
        if (resolver && depth < kMaxDepth && !last_name.empty()) {
          std::shared_ptr<const CMap> parent = resolver(last_name, depth + 1);
          if (parent) cmap->InheritFrom(*parent);
        }
      } else if (k == "begincodespacerange") {
        for (;;) {
          CMapToken low = lexer.Next();
          if (low.kind != Kind::kString) break;
          CMapToken high = lexer.Next();
          // Both ends must be strings of equal length; a malformed pair ends the section.
          if (high.kind != Kind::kString || !ValidCode(low.text) ||
              low.text.size() != high.text.size()) {
            break;
          }
          if (++entries > kMaxEntries) break;
          Codespace c{static_cast<int>(low.text.size()), {0, 0, 0, 0}, {0, 0, 0, 0}};
          for (int i = 0; i < c.length; ++i) {
            c.low[i] = static_cast<uint8_t>(low.text[i]);
            c.high[i] = static_cast<uint8_t>(high.text[i]);
          }
          cmap->codespaces_.push_back(c);
        }
      } else if (k == "begincidrange" || k == "beginnotdefrange") {
        bool notdef = k == "beginnotdefrange";
        for (;;) {
          CMapToken low = lexer.Next();
          if (low.kind != Kind::kString) break;
          CMapToken high = lexer.Next();
          CMapToken cid = lexer.Next();
          if (high.kind != Kind::kString || cid.kind != Kind::kNumber) break;
          // A well-formed entry with a bad code, or with a CID outside 32 bits, is skipped and the
          // section goes on; a wrong token type ends the section.
          if (!ValidCode(low.text) || low.text.size() != high.text.size() || cid.number < 0 ||
              cid.number > 0xFFFFFFFF) {
            continue;
          }
          if (++entries > kMaxEntries) break;
          int length = static_cast<int>(low.text.size());
          // Ranges are keyed by code value and byte length together, so Cid must look them up with
          // the same length.
          uint64_t first = CodeKey(CodeValue(low.text), length);
          uint64_t last = CodeKey(CodeValue(high.text), length);
          auto value = static_cast<uint32_t>(cid.number);
          if (notdef) {
            cmap->notdefs_.Insert(first, last, value);
          } else {
            cmap->cids_.Insert(first, last, value);
          }
        }
      } else if (k == "begincidchar") {
        for (;;) {
          CMapToken code = lexer.Next();
          if (code.kind != Kind::kString) break;
          CMapToken cid = lexer.Next();
          if (cid.kind != Kind::kNumber) break;
          if (!ValidCode(code.text) || cid.number < 0 || cid.number > 0xFFFFFFFF) continue;
          if (++entries > kMaxEntries) break;
          uint64_t key = CodeKey(CodeValue(code.text), static_cast<int>(code.text.size()));
          cmap->cids_.Insert(key, key, static_cast<uint32_t>(cid.number));
        }
      }
    }
    previous = std::move(token);
  }
  // A program without codespaces gets the two-byte range that Identity uses.
  if (cmap->codespaces_.empty() && !cmap->identity_) {
    // A program without codespace ranges: take the code lengths its mappings use.
    cmap->codespaces_.push_back({2, {0, 0, 0, 0}, {0xFF, 0xFF, 0, 0}});
  }
  return cmap;
}

uint32_t CMap::NextCode(std::string_view bytes, size_t* offset, int* length) const {
  size_t start = *offset;
  size_t remaining = bytes.size() - std::min(start, bytes.size());
  // An offset at or past the end leaves nothing to read: length 0, code 0 and the offset
  // unchanged.
  if (remaining == 0) {
    *length = 0;
    return 0;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start);
  // Shortest length first, and the first codespace of that length holding every byte wins. E.g.
  // with <00>-<80> and <8140>-<9FFC>, bytes 81 40 fail the one-byte range and give code 0x8140 of
  // length 2.
  for (int n = 1; n <= 4 && static_cast<size_t>(n) <= remaining; ++n) {
    for (const Codespace& c : codespaces_) {
      if (c.length != n) continue;
      bool inside = true;
      for (int i = 0; i < n && inside; ++i) inside = p[i] >= c.low[i] && p[i] <= c.high[i];
      if (!inside) continue;
      uint32_t code = 0;
      for (int i = 0; i < n; ++i) code = (code << 8) | p[i];
      *offset = start + n;
      *length = n;
      return code;
    }
  }
  // No range matches: consume as many bytes as the shortest range whose first byte fits,
  // else the shortest range, so that the rest of the string stays aligned.
  int n = 0;
  for (const Codespace& c : codespaces_) {
    // E.g. with the ranges above, bytes 85 20 match no range, but 85 fits the first byte of the
    // two-byte range, so both bytes become code 0x8520.
    if (p[0] >= c.low[0] && p[0] <= c.high[0] && (n == 0 || c.length < n)) n = c.length;
  }
  if (n == 0) {
    for (const Codespace& c : codespaces_) {
      if (n == 0 || c.length < n) n = c.length;
    }
  }
  // At least one byte is consumed, so parsing always advances, and never more bytes than remain.
  n = std::max(1, std::min<int>(n, static_cast<int>(remaining)));
  uint32_t code = 0;
  for (int i = 0; i < n; ++i) code = (code << 8) | p[i];
  *offset = start + n;
  *length = n;
  return code;
}

int CMap::CodeLength(uint32_t code) const {
  for (int n = 1; n <= 4; ++n) {
    // Lengths too short to hold the value are skipped; at longer ones the leading bytes are zero,
    // e.g. 0x41 is tested at length 2 as 00 41.
    if (n < 4 && code >> (8 * n) != 0) continue;
    for (const Codespace& c : codespaces_) {
      if (c.length != n) continue;
      bool inside = true;
      for (int i = 0; i < n && inside; ++i) {
        uint8_t byte = static_cast<uint8_t>(code >> (8 * (n - 1 - i)));
        inside = byte >= c.low[i] && byte <= c.high[i];
      }
      if (inside) return n;
    }
  }
  // When no range holds the code, the length is the fewest bytes that hold the value, but at least
  // two, e.g. 0x41 gives 2 and 0x12345 gives 3.
  return code > 0xFFFF ? (code > 0xFFFFFF ? 4 : 3) : 2;
}

uint32_t CMap::Cid(uint32_t code, int length) const {
  uint32_t cid = 0;
  // Explicit cidrange and cidchar mappings come first, then Identity for two-byte codes, then
  // notdef ranges; any other code is CID 0.
  if (cids_.Lookup(CodeKey(code, length), &cid)) return cid;
  if (identity_ && length == 2) return code;
  if (notdefs_.Lookup(CodeKey(code, length), &cid)) return cid;
  return 0;
}

}  // namespace engine::font
