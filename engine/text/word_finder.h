// Finds the occurrences of one word in a text in increasing order, in time linear in the
// text and the word however the occurrences overlap (Knuth-Morris-Pratt).
#ifndef ENGINE_TEXT_WORD_FINDER_H_
#define ENGINE_TEXT_WORD_FINDER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace engine::text {

class WordFinder {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // `word` must not be empty; `text` must outlive the finder.
  WordFinder(const std::u32string& text, const std::u32string& word);

  // The first occurrence that starts at or after `from`, or kNone. Asking with increasing
  // `from` continues the scan where the last call left it.
  size_t Find(size_t from);

 private:
  const std::u32string& text_;
  const std::u32string word_;
  std::vector<size_t> border_;
  // Scan state: the last call asked from `from_` and got `found_`; the text before
  // `scanned_` has been read, and `matched_` characters of the word end there.
  size_t from_ = kNone;
  size_t found_ = kNone;
  size_t scanned_ = 0;
  size_t matched_ = 0;
};

}  // namespace engine::text

#endif  // ENGINE_TEXT_WORD_FINDER_H_
