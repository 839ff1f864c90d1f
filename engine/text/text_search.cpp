// Pattern preparation and the forward and backward searches.
#include "engine/text/text_search.h"

#include <unicode/uchar.h>

namespace engine::text {
namespace {

// Values above U+10FFFF pass unchanged since u_tolower takes a UChar32.
char32_t Lower(char32_t c) {
  return c <= 0x10FFFF ? static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))) : c;
}

// Characters of scripts written with spaces between words; every other character is a
// word of its own in a pattern and may touch its neighbours in a match.
bool WrittenWithSpaces(char32_t c) {
  return c < 0xFF || (c >= 0x0400 && c <= 0x052F) || (c >= 0x0600 && c <= 0x06FF) ||
         (c >= 0x2000 && c <= 0x206F) || c == 0x2113 || (c >= 0x2DE0 && c <= 0x2DFF) ||
         (c >= 0xA640 && c <= 0xA69F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Characters allowed between pattern words in a match, generated spaces and line breaks among
// them.
bool IsSeparator(char32_t c) { return c == 0x20 || c == 0x0D || c == 0x0A || c == 0xA0; }

// Characters that continue a word for the whole-word rule.
bool ContinuesWord(char32_t c) {
  return (c >= 0x41 && c <= 0x7A) || (c >= 0x30 && c <= 0x39) || (c >= 0xFB01 && c <= 0xFB05);
}

// Splits at spaces, and every character outside WrittenWithSpaces becomes its own word: "ab 中c"
// gives "ab", "中" and "c".
std::vector<std::u32string> SplitWords(const std::u32string& pattern) {
  if (pattern.empty()) return {};
  // An all-space pattern stays one word so a run of spaces can still be found.
  if (pattern.find_first_not_of(U' ') == std::u32string::npos) return {pattern};
  std::vector<std::u32string> words;
  std::u32string word;
  auto close = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (char32_t c : pattern) {
    if (c == U' ') {
      close();
    } else if (!WrittenWithSpaces(c)) {
      close();
      words.emplace_back(1, c);
    } else {
      word.push_back(c);
    }
  }
  close();
  return words;
}

}  // namespace

TextSearch::TextSearch(const TextPage& page, const unsigned short* pattern, unsigned long flags,
                       int start_index)
    : page_(page),
      text_(page.text()),
      match_case_((flags & kMatchCase) != 0),
      whole_word_((flags & kWholeWord) != 0),
      consecutive_((flags & kConsecutive) != 0) {
  std::u32string units;
  // The pattern is read as 16-bit units up to a zero unit; a null pattern gives no words, and
  // every search then fails.
  for (const unsigned short* unit = pattern; unit && *unit; ++unit) units.push_back(*unit);
  if (!match_case_) {
    // Both sides are lowered; page.text() is const, so only the search's own text changes and its
    // positions still line up with the page's.
    for (char32_t& c : units) c = Lower(c);
    for (char32_t& c : text_) c = Lower(c);
  }
  words_ = SplitWords(units);
  if (!words_.empty()) first_word_ = std::make_unique<WordFinder>(text_, words_.front());
  // A negative start leaves next_start_ as initialised and starts backward searches at the last
  // text position.
  if (start_index >= 0) {
    next_start_ = previous_start_ = start_index;
  } else {
    previous_start_ = static_cast<long long>(text_.size()) - 1;
  }
}

bool TextSearch::WholeWord(size_t begin, size_t end, const std::u32string& word) const {
  // A one-character word above U+00FF passes without checking its neighbours.
  if (word.size() == 1 && word[0] > 0xFF) return true;
  // Otherwise the characters just before and just after the match must not continue a word.
  if (begin > 0 && ContinuesWord(text_[begin - 1])) return false;
  return end >= text_.size() || !ContinuesWord(text_[end]);
}

bool TextSearch::Match(size_t from, size_t* first, size_t* last) {
  // Tries each occurrence of the first word from `from` in turn; the remaining words must follow,
  // each after any run of separators.
  for (size_t position = from;;) {
    const size_t start = first_word_->Find(position);
    if (start == WordFinder::kNone) return false;
    // Advancing by one lets a rejected candidate overlap the next one.
    position = start + 1;
    size_t cursor = start + words_[0].size();
    bool matched = !whole_word_ || WholeWord(start, cursor, words_[0]);
    for (size_t k = 1; matched && k < words_.size(); ++k) {
      const std::u32string& word = words_[k];
      size_t at = cursor;
      while (at < text_.size() && IsSeparator(text_[at])) ++at;
      // Two neighbouring words both written with spaces need at least one separator between them:
      // words "ab" and "cd" do not match the text "abcd".
      if (at == cursor && WrittenWithSpaces(words_[k - 1].back()) &&
          WrittenWithSpaces(word.front())) {
        matched = false;
      } else if (text_.compare(at, word.size(), word) != 0) {
        matched = false;
      } else if (whole_word_ && !WholeWord(at, at + word.size(), word)) {
        matched = false;
      }
      cursor = at + word.size();
    }
    if (matched) {
      *first = start;
      *last = cursor - 1;
      return true;
    }
  }
}

void TextSearch::Take(size_t first, size_t last) {
  have_match_ = true;
  first_ = first;
  last_ = last;
  // With consecutive set, the next match may begin inside this one: a match at 4 to 6 moves the
  // forward start and the backward limit both to 5, else to 7 and 3.
  if (consecutive_) {
    next_start_ = static_cast<long long>(first) + 1;
    previous_start_ = static_cast<long long>(last) - 1;
  } else {
    next_start_ = static_cast<long long>(last) + 1;
    previous_start_ = static_cast<long long>(first) - 1;
  }
}

bool TextSearch::FindNext() {
  // A start outside the text fails without changing the last match.
  if (words_.empty() || text_.empty() || next_start_ < 0 ||
      next_start_ >= static_cast<long long>(text_.size())) {
    return false;
  }
  size_t first = 0;
  size_t last = 0;
  if (!Match(static_cast<size_t>(next_start_), &first, &last)) return false;
  Take(first, last);
  return true;
}

bool TextSearch::FindPrev() {
  if (words_.empty() || text_.empty() || previous_start_ < 0) return false;
  bool found = false;
  size_t best_first = 0;
  size_t best_last = 0;
  size_t position = 0;
  size_t first = 0;
  size_t last = 0;
  // Walks matches forward from the text start, keeping the last one that ends at or before
  // previous_start_.
  while (position < text_.size() && Match(position, &first, &last)) {
    if (static_cast<long long>(last) > previous_start_) break;
    found = true;
    best_first = first;
    best_last = last;
    // Steps as Take does, so overlapping matches are seen only in consecutive mode.
    position = consecutive_ ? first + 1 : last + 1;
  }
  if (!found) return false;
  Take(best_first, best_last);
  return true;
}

// Maps the match's first text position to its character index; 0 without a match.
int TextSearch::ResultIndex() const { return have_match_ ? page_.CharIndexOfText(first_) : 0; }

int TextSearch::ResultCount() const {
  if (!have_match_) return 0;
  // The count spans character entries, so entries without text inside the match count too: text
  // positions mapped to characters 10 and 14 give 5.
  return page_.CharIndexOfText(last_) - page_.CharIndexOfText(first_) + 1;
}

}  // namespace engine::text
