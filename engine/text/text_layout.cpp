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
using Line = std::vector<Entry>;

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

// Marks the hyphen that ends `line` when a word continues on `next`.
void ClassifyHyphen(Line* line, const Line& next) {
  size_t last = line->size();
  while (last > 0 && IsWhiteSpace((*line)[last - 1].ch.value)) --last;
  if (last < 2 || next.empty()) return;
  TextChar& hyphen = (*line)[last - 1].ch;
  if (hyphen.generated || !IsHyphenValue(hyphen.value)) return;
  if (!IsLetter((*line)[last - 2].ch.value) || !IsLetter(next.front().ch.value)) return;
  hyphen.hyphen = true;
  if (hyphen.value == 0x02) hyphen.value = 0x2D;
}

// Reorders the glyphs of `line` (a glyph's own text is already in reading order), each
// taking the direction of its first strongly directed character.
void Reorder(Line* line, bool right_to_left) {
  std::u32string values;
  values.reserve(line->size());
  for (const Entry& entry : *line) values.push_back(entry.ch.value);
  if (!right_to_left && !HasRightToLeft(values)) return;
  std::vector<size_t> starts;
  std::u32string representatives;
  for (size_t i = 0; i < line->size(); ++i) {
    const Entry& entry = (*line)[i];
    const bool starts_glyph = i == 0 || entry.ch.generated || (*line)[i - 1].ch.generated ||
                              entry.glyph != (*line)[i - 1].glyph;
    if (starts_glyph) {
      starts.push_back(i);
      representatives.push_back(entry.ch.value);
    } else if (!IsStrong(representatives.back()) && IsStrong(entry.ch.value)) {
      representatives.back() = entry.ch.value;
    }
  }
  const std::vector<size_t> order = BidiOrder(representatives, right_to_left);
  if (order.empty()) return;
  starts.push_back(line->size());
  Line reordered;
  reordered.reserve(line->size());
  for (size_t glyph : order) {
    for (size_t i = starts[glyph]; i < starts[glyph + 1]; ++i) reordered.push_back((*line)[i]);
  }
  *line = std::move(reordered);
}

std::vector<Line> BuildLines(const std::vector<PlacedGlyph>& glyphs) {
  std::vector<Line> lines;
  const PlacedGlyph* previous = nullptr;
  for (size_t index = 0; index < glyphs.size(); ++index) {
    const PlacedGlyph& glyph = glyphs[index];
    if (glyph.text.empty()) continue;
    const Relation relation = previous ? Relate(*previous, glyph) : Relation::kNewLine;
    if (relation == Relation::kNewLine) {
      lines.emplace_back();
    } else if (relation == Relation::kNextWord && !IsWhiteSpace(lines.back().back().ch.value) &&
               !IsWhiteSpace(glyph.text.front())) {
      lines.back().push_back(Generated(0x20, previous->end));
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
      lines.back().push_back(entry);
    }
    previous = &glyph;
  }
  return lines;
}

}  // namespace

std::vector<TextChar> LayOutText(const std::vector<PlacedGlyph>& glyphs, bool right_to_left) {
  std::vector<Line> lines = BuildLines(glyphs);
  for (size_t i = 0; i + 1 < lines.size(); ++i) ClassifyHyphen(&lines[i], lines[i + 1]);
  for (Line& line : lines) Reorder(&line, right_to_left);
  size_t total = 0;
  for (const Line& line : lines) total += line.size() + 2;
  std::vector<TextChar> chars;
  chars.reserve(total);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      const geom::Point at = chars.empty() ? geom::Point{} : lines[i - 1].back().end;
      chars.push_back(Generated(0x0D, at).ch);
      chars.push_back(Generated(0x0A, at).ch);
    }
    for (const Entry& entry : lines[i]) chars.push_back(entry.ch);
  }
  return chars;
}

}  // namespace engine::text
