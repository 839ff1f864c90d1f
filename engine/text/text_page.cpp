// The text page: analysis at load and the queries over its character list.
#include "engine/text/text_page.h"

#include <algorithm>
#include <cmath>

#include "engine/text/placed_glyph.h"
#include "engine/text/text_layout.h"

namespace engine::text {
namespace {

// Characters one page's analysis may produce from glyphs.
constexpr size_t kMaxChars = size_t{1} << 22;
// The distance a near candidate must beat: 5000 along each axis.
constexpr double kNoCandidate = 10000;
// Boxes narrower or lower than this are left out of rectangles.
constexpr float kMinRectExtent = 0.01f;

// Whether the document catalog's ViewerPreferences ask for right-to-left reading.
bool ReadsRightToLeft(doc::Document& document) {
  // A catalog or preferences that are not dictionaries, a missing Direction, or any other
  // Direction name all read as left to right.
  QPDFObjectHandle root = document.qpdf().getRoot();
  if (!root.isDictionary()) return false;
  QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
  if (!preferences.isDictionary()) return false;
  QPDFObjectHandle direction = preferences.getKey("/Direction");
  return direction.isName() && direction.getName() == "/R2L";
}

}  // namespace

TextPage::TextPage(const page::Page& page) {
  // Glyph collection stops at kMaxChars characters; the layout then adds generated spaces and line
  // breaks, so chars_ may hold more entries than that.
  chars_ = LayOutText(CollectGlyphs(page, kMaxChars), ReadsRightToLeft(page.document()));
  text_.reserve(chars_.size());
  text_chars_.reserve(chars_.size());
  // text_ and text_chars_ stay parallel: text_[k] came from chars_[text_chars_[k]], which is how
  // search positions map back to character indices.
  for (size_t i = 0; i < chars_.size(); ++i) {
    if (!chars_[i].HasText()) continue;
    text_.push_back(chars_[i].value);
    text_chars_.push_back(static_cast<int>(i));
  }
}

int TextPage::GetText(int start, int count, unsigned short* out) const {
  // out needs room for one unit per entry in range plus the terminating zero.
  if (start < 0 || count < 0 || !out || start >= CountChars()) return 0;
  // The range is clamped to the list: with 10 entries, start 8 and count 5 read entries 8 and 9.
  const int end = start + std::min(count, CountChars() - start);
  int written = 0;
  for (int i = start; i < end; ++i) {
    if (chars_[i].HasText()) out[written++] = static_cast<unsigned short>(chars_[i].value);
  }
  // A range with no text entries still writes the zero and returns 1.
  out[written] = 0;
  return written + 1;
}

int TextPage::CharIndexAtPos(float x, float y, float x_tolerance, float y_tolerance) const {
  // With both tolerances zero or negative only an exact hit counts.
  const bool near = x_tolerance > 0 || y_tolerance > 0;
  int best = -1;
  double best_distance = kNoCandidate;
  for (size_t i = 0; i < chars_.size(); ++i) {
    const geom::Rect& box = chars_[i].box;
    // An exact hit returns at once, even when a near candidate was already found.
    if (x >= box.left && x <= box.right && y >= box.bottom && y <= box.top) {
      return static_cast<int>(i);
    }
    if (!near) continue;
    const geom::Rect r = box.Normalized();
    // Each side of the box is widened by half its tolerance.
    if (x < r.left - x_tolerance / 2 || x > r.right + x_tolerance / 2 ||
        y < r.bottom - y_tolerance / 2 || y > r.top + y_tolerance / 2) {
      continue;
    }
    // Distance to the nearer vertical edge plus the nearer horizontal edge: box x 10 to 20, y 0 to
    // 5 and point (22, 6) give 2 + 1 = 3.
    const double distance =
        static_cast<double>(std::min(std::fabs(x - r.left), std::fabs(x - r.right))) +
        static_cast<double>(std::min(std::fabs(y - r.bottom), std::fabs(y - r.top)));
    // Strictly less, so on a tie the earlier entry stays.
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int TextPage::CountRects(int start, int count) {
  if (start < 0) return -1;
  rects_.clear();
  const int total = CountChars();
  if (count == 0 || start >= total) return 0;
  if (count < 0 || count > total - start) count = total - start;
  geom::Rect current;
  const page::TextObject* object = nullptr;
  bool open = false;
  // Runs of entries from the same text object merge into one rectangle; entries from objects A, A,
  // B, A give three rectangles.
  for (int i = start; i < start + count; ++i) {
    const TextChar& ch = chars_[i];
    if (ch.generated) continue;
    const geom::Rect box = ch.box.Normalized();
    // Written negated so a NaN width or height is also left out.
    if (!(box.Width() >= kMinRectExtent) || !(box.Height() >= kMinRectExtent)) continue;
    if (open && ch.object == object) {
      current = current.Union(box);
      continue;
    }
    if (open) rects_.push_back(current);
    current = box;
    object = ch.object;
    open = true;
  }
  rects_.push_back(current);
  return static_cast<int>(rects_.size());
}

bool TextPage::GetRect(int index, geom::Rect* rect) const {
  // Reads the rectangles kept by the last CountRects call.
  if (index < 0 || static_cast<size_t>(index) >= rects_.size()) return false;
  *rect = rects_[index];
  return true;
}

}  // namespace engine::text
