// The word finder: every occurrence in order, overlapping ones included, whatever order
// the starting points come in.
#include "engine/text/word_finder.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::text {
namespace {

// Collects every match start by asking again one past the previous hit, so overlapping matches are
// found too: "aaaa" with "aa" gives 0, then Find(1) gives 1, then Find(2) gives 2, then Find(3)
// gives kNone.
std::vector<size_t> All(const std::u32string& text, const std::u32string& word) {
  WordFinder finder(text, word);
  std::vector<size_t> found;
  for (size_t at = finder.Find(0); at != WordFinder::kNone; at = finder.Find(at + 1)) {
    found.push_back(at);
  }
  return found;
}

TEST(WordFinderTest, FindsEveryOccurrence) {
  EXPECT_EQ(All(U"abcabcab", U"abcab"), (std::vector<size_t>{0, 3}));
  EXPECT_EQ(All(U"aaaa", U"aa"), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(All(U"abc", U"abcd"), (std::vector<size_t>{}));
  EXPECT_EQ(All(U"", U"a"), (std::vector<size_t>{}));
  EXPECT_EQ(All(U"xax", U"a"), (std::vector<size_t>{1}));
}

TEST(WordFinderTest, StartingPointsInAnyOrder) {
  const std::u32string text = U"abab abab";
  WordFinder finder(text, U"ab");
  // The starting points jump back and forth, so each answer must not depend on where the previous
  // call started.
  EXPECT_EQ(finder.Find(3), 5u);
  EXPECT_EQ(finder.Find(4), 5u);
  EXPECT_EQ(finder.Find(5), 5u);
  EXPECT_EQ(finder.Find(0), 0u);
  EXPECT_EQ(finder.Find(1), 2u);
  // The text has 9 characters, so at 8 only one is left and "ab" cannot fit; Find(7) afterwards
  // still finds the last "ab".
  EXPECT_EQ(finder.Find(8), WordFinder::kNone);
  EXPECT_EQ(finder.Find(7), 7u);
  EXPECT_EQ(finder.Find(100), WordFinder::kNone);
}

// 200000 copies of 'a' searched for 5000 copies of 'a' match at every start from 0 to 195000,
// which gives 195001 matches, each overlapping the next by 4999 characters.
TEST(WordFinderTest, LongOverlappingWordsStayLinear) {
  const std::u32string text(200000, U'a');
  const std::u32string word(5000, U'a');
  WordFinder finder(text, word);
  size_t count = 0;
  for (size_t at = finder.Find(0); at != WordFinder::kNone; at = finder.Find(at + 1)) ++count;
  EXPECT_EQ(count, text.size() - word.size() + 1);
}

}  // namespace
}  // namespace engine::text
