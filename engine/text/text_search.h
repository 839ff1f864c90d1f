// A search over a text page's text: the pattern split into words, forward search that
// resumes after the last match, backward search by re-running the forward one.
#ifndef ENGINE_TEXT_TEXT_SEARCH_H_
#define ENGINE_TEXT_TEXT_SEARCH_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_page.h"
#include "engine/text/word_finder.h"

namespace engine::text {

class TextSearch {
 public:
  static constexpr unsigned long kMatchCase = 0x1;
  static constexpr unsigned long kWholeWord = 0x2;
  static constexpr unsigned long kConsecutive = 0x4;

  // Reads `pattern` up to its first zero unit (null reads as empty). A start index of 0 or
  // more is the page-text position both directions start from; a negative one leaves the
  // forward start unset and starts backward searches at the end.
  TextSearch(const TextPage& page, const unsigned short* pattern, unsigned long flags,
             int start_index);
  TextSearch(const TextSearch&) = delete;
  TextSearch& operator=(const TextSearch&) = delete;

  // Each gives true and moves the current match when a match is found; false leaves the
  // start positions as they were.
  bool FindNext();
  bool FindPrev();

  // The character index of the current match's first character, and the number of
  // character indices it spans; 0 before any match.
  int ResultIndex() const;
  int ResultCount() const;

 private:
  // The first match at or after page-text position `from`.
  bool Match(size_t from, size_t* first, size_t* last);
  bool WholeWord(size_t begin, size_t end, const std::u32string& word) const;
  void Take(size_t first, size_t last);

  const TextPage& page_;
  std::u32string text_;
  std::vector<std::u32string> words_;
  bool match_case_;
  bool whole_word_;
  bool consecutive_;
  // Page-text positions; -1 when unset.
  long long next_start_ = -1;
  long long previous_start_ = -1;
  bool have_match_ = false;
  size_t first_ = 0;
  size_t last_ = 0;
  std::unique_ptr<WordFinder> first_word_;
};

}  // namespace engine::text

#endif  // ENGINE_TEXT_TEXT_SEARCH_H_
