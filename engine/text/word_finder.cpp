// Knuth-Morris-Pratt scanning that resumes between calls.
#include "engine/text/word_finder.h"

namespace engine::text {

// border_[i] is the length of the longest proper prefix of the word that ends at i; "abab" gives
// 0, 0, 1, 2.
WordFinder::WordFinder(const std::u32string& text, const std::u32string& word)
    : text_(text), word_(word), border_(word.size(), 0) {
  size_t k = 0;
  for (size_t i = 1; i < word_.size(); ++i) {
    while (k > 0 && word_[i] != word_[k]) k = border_[k - 1];
    if (word_[i] == word_[k]) ++k;
    border_[i] = k;
  }
}

size_t WordFinder::Find(size_t from) {
  // Rescans from `from` on the first call, on a step back, or on a jump past the read text.
  if (from_ == kNone || from < from_ || from > scanned_) {
    scanned_ = from;
    matched_ = 0;
    found_ = kNone;
  } else if (found_ != kNone && found_ >= from) {
    from_ = from;
    return found_;
  }
  from_ = from;
  found_ = kNone;
  while (scanned_ < text_.size()) {
    const char32_t c = text_[scanned_++];
    while (matched_ > 0 && c != word_[matched_]) matched_ = border_[matched_ - 1];
    if (c == word_[matched_]) ++matched_;
    if (matched_ == word_.size()) {
      // Falling back to the border keeps overlaps: "aa" in "aaa" is found at 0, then 1.
      matched_ = border_[matched_ - 1];
      const size_t start = scanned_ - word_.size();
      if (start >= from) return found_ = start;
    }
  }
  return kNone;
}

}  // namespace engine::text
