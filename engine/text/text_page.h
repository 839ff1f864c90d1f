// A page's text as the analysis found it once at load: the character list in reading
// order, the page text those characters spell, and the rectangles last asked for.
#ifndef ENGINE_TEXT_TEXT_PAGE_H_
#define ENGINE_TEXT_TEXT_PAGE_H_

#include <string>
#include <vector>

#include "engine/geom/rect.h"
#include "engine/page/page.h"
#include "engine/text/text_char.h"

namespace engine::text {

class TextPage {
 public:
  // Analyses the text objects of `page`, which must outlive the text page.
  explicit TextPage(const page::Page& page);

  const std::vector<TextChar>& chars() const { return chars_; }
  int CountChars() const { return static_cast<int>(chars_.size()); }

  // The text of every entry that carries text, in list order, one character per entry.
  const std::u32string& text() const { return text_; }
  // The character index of the page-text position `position` (below text().size()).
  int CharIndexOfText(size_t position) const { return text_chars_[position]; }

  // Writes the text of `count` characters from `start` as 16-bit units and a zero unit;
  // returns the units written, the zero included, or 0 for a range that gives nothing.
  int GetText(int start, int count, unsigned short* out) const;

  // The first character whose box contains (x, y), else the nearest one within the
  // tolerances; -1 when none.
  int CharIndexAtPos(float x, float y, float x_tolerance, float y_tolerance) const;

  // Replaces the kept rectangles with those covering `count` characters from `start` (a
  // negative count runs to the end); returns their number, or -1 for a negative start,
  // which keeps the list.
  int CountRects(int start, int count);
  // The kept rectangle at `index`; false when out of range.
  bool GetRect(int index, geom::Rect* rect) const;

 private:
  std::vector<TextChar> chars_;
  std::u32string text_;
  std::vector<int> text_chars_;
  std::vector<geom::Rect> rects_;
};

}  // namespace engine::text

#endif  // ENGINE_TEXT_TEXT_PAGE_H_
