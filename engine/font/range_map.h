// An interval map from integer keys to values that advance along the interval (CIDs, unicode
// strings): the storage of CMaps and ToUnicode maps. A later insertion overrides the part of
// any earlier interval it overlaps, as a CMap's own mappings override those of its usecmap.
#ifndef ENGINE_FONT_RANGE_MAP_H_
#define ENGINE_FONT_RANGE_MAP_H_

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace engine::font {

// `Advance(value, n)` gives the value `n` keys after an interval's first key.
template <typename Value, typename Advance>
class RangeMap {
 public:
  // Maps [low, high] to value, value+1, ... Ignored when low > high.
  void Insert(uint64_t low, uint64_t high, Value value) {
    if (low > high) return;
    // Programs mostly list their mappings in key order: an interval past the last one is
    // appended without a search.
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

  // The value of `key`; false when no interval holds it.
  bool Lookup(uint64_t key, Value* value) const {
    auto it = intervals_.upper_bound(key);
    if (it == intervals_.begin()) return false;
    --it;
    if (it->second.high < key) return false;
    *value = Advance()(it->second.value, key - it->first);
    return true;
  }

  // Calls f(low, high, value) for every interval in key order.
  template <typename F>
  void ForEach(F f) const {
    for (const auto& [low, interval] : intervals_) f(low, interval.high, interval.value);
  }

  bool empty() const { return intervals_.empty(); }
  size_t size() const { return intervals_.size(); }

 private:
  struct Interval {
    uint64_t high;
    Value value;
  };
  std::map<uint64_t, Interval> intervals_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_RANGE_MAP_H_
