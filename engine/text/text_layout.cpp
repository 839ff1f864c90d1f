// Line building over the glyphs in content order: each glyph either continues the line of
// the glyph before it (with a generated space when a gap separates them) or starts a new
// line, and lines are joined by generated line breaks.
#include "engine/text/text_layout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "engine/text/bidi_order.h"
#include "engine/text/layout_thresholds.h"

namespace engine::text {
namespace {

// A character entry with the point just after it, where a generated entry that follows it
// is placed, and the glyph it comes from (reordering keeps a glyph's entries together).
struct Entry {
  TextChar ch;
  geom::Point end;
  size_t glyph = 0;
};

// The entries of every line, one after another; line i runs from starts[i] to starts[i + 1]
// (the last to the end).
struct Lines {
  std::vector<Entry> entries;
  std::vector<size_t> starts;

  size_t End(size_t line) const {
    return line + 1 < starts.size() ? starts[line + 1] : entries.size();
  }
};

enum class Relation { kSameWord, kNextWord, kNewLine };

float Dot(const geom::Point& a, const geom::Point& b) { return a.x * b.x + a.y * b.y; }

geom::Point Minus(const geom::Point& a, const geom::Point& b) { return {a.x - b.x, a.y - b.y}; }

bool IsWhiteSpace(char32_t c) { return c == 0x20 || c == 0xA0 || c == 0x09 || c == 0x3000; }

Relation Relate(const PlacedGlyph& previous, const PlacedGlyph& glyph) {
  const geom::Point& along = previous.direction;
  if (Dot(along, glyph.direction) < kSameDirection) return Relation::kNewLine;
  const geom::Point across{-along.y, along.x};
  const geom::Point moved = Minus(glyph.start, previous.start);
  const float em = std::max(previous.em, glyph.em);
  if (std::fabs(Dot(moved, across)) > kNewLineShare * em) return Relation::kNewLine;
  if (Dot(moved, along) < -kBackwardShare * em) return Relation::kNewLine;
  const float gap = Dot(Minus(glyph.start, previous.end), along);
  return gap > 0 && gap > kSpaceShare * previous.space ? Relation::kNextWord : Relation::kSameWord;
}

Entry Generated(char32_t value, const geom::Point& at) {
  Entry entry;
  entry.ch.value = value;
  entry.ch.generated = true;
  entry.ch.box = {at.x, at.y, at.x, at.y};
  entry.end = at;
  return entry;
}

bool IsHyphenValue(char32_t c) { return c == 0x2D || c == 0xAD || c == 0x02; }

bool IsLetter(char32_t c) { return c <= 0x10FFFF && u_isalpha(static_cast<UChar32>(c)); }

// Marks the hyphen that ends line `line` when a word continues on the next line.
void ClassifyHyphen(Lines* lines, size_t line) {
  const size_t begin = lines->starts[line];
  size_t last = lines->End(line);
  while (last > begin && IsWhiteSpace(lines->entries[last - 1].ch.value)) --last;
  if (last < begin + 2) return;
  TextChar& hyphen = lines->entries[last - 1].ch;
  if (hyphen.generated || !IsHyphenValue(hyphen.value)) return;
  if (!IsLetter(lines->entries[last - 2].ch.value) ||
      !IsLetter(lines->entries[lines->End(line)].ch.value)) {
    return;
  }
  hyphen.hyphen = true;
  if (hyphen.value == 0x02) hyphen.value = 0x2D;
}

// Reorders the glyphs of entries [begin, end) of one line (a glyph's own text is already in
// reading order), each taking the direction of its first strongly directed character.
void Reorder(std::vector<Entry>* entries, size_t begin, size_t end, bool right_to_left) {
  std::u32string values;
  values.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) values.push_back((*entries)[i].ch.value);
  if (!right_to_left && !HasRightToLeft(values)) return;
  std::vector<size_t> starts;
  std::u32string representatives;
  for (size_t i = begin; i < end; ++i) {
    const Entry& entry = (*entries)[i];
    const bool starts_glyph = i == begin || entry.ch.generated || (*entries)[i - 1].ch.generated ||
                              entry.glyph != (*entries)[i - 1].glyph;
    if (starts_glyph) {
      starts.push_back(i);
      representatives.push_back(entry.ch.value);
    } else if (!IsStrong(representatives.back()) && IsStrong(entry.ch.value)) {
      representatives.back() = entry.ch.value;
    }
  }
  const std::vector<size_t> order = BidiOrder(representatives, right_to_left);
  if (order.empty()) return;
  starts.push_back(end);
  std::vector<Entry> reordered;
  reordered.reserve(end - begin);
  for (size_t glyph : order) {
    for (size_t i = starts[glyph]; i < starts[glyph + 1]; ++i) reordered.push_back((*entries)[i]);
  }
  std::copy(reordered.begin(), reordered.end(), entries->begin() + begin);
}

Lines BuildLines(const std::vector<PlacedGlyph>& glyphs) {
  Lines lines;
  size_t total = 0;
  for (const PlacedGlyph& glyph : glyphs) total += glyph.text.size();
  lines.entries.reserve(total + total / 4);
  const PlacedGlyph* previous = nullptr;
  for (size_t index = 0; index < glyphs.size(); ++index) {
    const PlacedGlyph& glyph = glyphs[index];
    if (glyph.text.empty()) continue;
    const Relation relation = previous ? Relate(*previous, glyph) : Relation::kNewLine;
    if (relation == Relation::kNewLine) {
      lines.starts.push_back(lines.entries.size());
    } else if (relation == Relation::kNextWord && !IsWhiteSpace(lines.entries.back().ch.value) &&
               !IsWhiteSpace(glyph.text.front())) {
      lines.entries.push_back(Generated(0x20, previous->end));
    }
    for (char32_t value : glyph.text) {
      Entry entry;
      entry.ch.value = value;
      entry.ch.code = glyph.code;
      entry.ch.box = glyph.box;
      entry.ch.font_size = glyph.font_size;
      entry.ch.object = glyph.object;
      entry.end = glyph.end;
      entry.glyph = index;
      lines.entries.push_back(entry);
    }
    previous = &glyph;
  }
  return lines;
}

}  // namespace

std::vector<TextChar> LayOutText(const std::vector<PlacedGlyph>& glyphs, bool right_to_left) {
  Lines lines = BuildLines(glyphs);
  for (size_t i = 0; i + 1 < lines.starts.size(); ++i) ClassifyHyphen(&lines, i);
  for (size_t i = 0; i < lines.starts.size(); ++i) {
    Reorder(&lines.entries, lines.starts[i], lines.End(i), right_to_left);
  }
  std::vector<TextChar> chars;
  chars.reserve(lines.entries.size() + 2 * lines.starts.size());
  for (size_t i = 0; i < lines.starts.size(); ++i) {
    if (i > 0) {
      const geom::Point at = lines.entries[lines.starts[i] - 1].end;
      chars.push_back(Generated(0x0D, at).ch);
      chars.push_back(Generated(0x0A, at).ch);
    }
    for (size_t k = lines.starts[i]; k < lines.End(i); ++k) chars.push_back(lines.entries[k].ch);
  }
  return chars;
}

}  // namespace engine::text
