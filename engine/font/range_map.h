// An interval map from integer keys to values that advance along the interval (CIDs, unicode
// strings): the storage of CMaps and ToUnicode maps. A later insertion overrides the part of
// any earlier interval it overlaps, as a CMap's own mappings override those of its usecmap.
#ifndef ENGINE_FONT_RANGE_MAP_H_
#define ENGINE_FONT_RANGE_MAP_H_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace engine::font {

// `Advance(value, n)` gives the value `n` keys after an interval's first key.
//
// Programs mostly list their mappings in key order (the predefined CMaps and unicode maps in
// one or two runs): the intervals of the first run go to a sorted array, and every interval
// from the first one out of order on to a tree that resolves overrides. An interval of the
// tree was inserted later than any of the array, so a key the tree holds is looked up there.
template <typename Value, typename Advance>
class RangeMap {
 public:
  // Maps [low, high] to value, value+1, ... Ignored when low > high.
  void Insert(uint64_t low, uint64_t high, Value value) {
    if (low > high) return;
    if (intervals_.empty() && (sorted_.empty() || sorted_.back().high < low)) {
      sorted_.push_back({low, high, std::move(value)});
    } else {
      InsertInTree(low, high, std::move(value));
    }
  }

  // The value of `key`; false when no interval holds it.
  bool Lookup(uint64_t key, Value* value) const {
    auto it = intervals_.upper_bound(key);
    if (it != intervals_.begin() && std::prev(it)->second.high >= key) {
      --it;
      *value = Advance()(it->second.value, key - it->first);
      return true;
    }
    auto entry = std::upper_bound(sorted_.begin(), sorted_.end(), key,
                                  [](uint64_t k, const Entry& e) { return k < e.low; });
    if (entry == sorted_.begin() || std::prev(entry)->high < key) return false;
    --entry;
    *value = Advance()(entry->value, key - entry->low);
    return true;
  }

  // Calls f(low, high, value) for every interval stored, in an order in which inserting them
  // into an empty map gives the same map.
  template <typename F>
  void ForEach(F f) const {
    for (const Entry& e : sorted_) f(e.low, e.high, e.value);
    for (const auto& [low, interval] : intervals_) f(low, interval.high, interval.value);
  }

  bool empty() const { return sorted_.empty() && intervals_.empty(); }

 private:
  struct Entry {
    uint64_t low;
    uint64_t high;
    Value value;
  };
  struct Interval {
    uint64_t high;
    Value value;
  };

  void InsertInTree(uint64_t low, uint64_t high, Value value) {
    // An interval past the last one is appended without a search.
    if (intervals_.empty() || std::prev(intervals_.end())->second.high < low) {
      intervals_.emplace_hint(intervals_.end(), low, Interval{high, std::move(value)});
      return;
    }
    auto it = intervals_.upper_bound(low);
    if (it != intervals_.begin()) {
      auto prev = std::prev(it);
      if (prev->second.high >= low) it = prev;
    }
    while (it != intervals_.end() && it->first <= high) {
      uint64_t a = it->first;
      Interval old = std::move(it->second);
      it = intervals_.erase(it);
      if (a < low) intervals_.emplace(a, Interval{low - 1, old.value});
      if (old.high > high) {
        intervals_.emplace(high + 1, Interval{old.high, Advance()(old.value, high + 1 - a)});
        break;
      }
    }
    intervals_.emplace(low, Interval{high, std::move(value)});
  }

  std::vector<Entry> sorted_;
  std::map<uint64_t, Interval> intervals_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_RANGE_MAP_H_
