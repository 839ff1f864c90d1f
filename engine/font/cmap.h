// A CMap of a Type0 font: the codespace ranges that split a string into character codes and
// the mapping of codes to CIDs (cidrange, cidchar, notdefrange), with usecmap inheritance.
#ifndef ENGINE_FONT_CMAP_H_
#define ENGINE_FONT_CMAP_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font/range_map.h"

namespace engine::font {

class CMap {
 public:
  // Finds the CMap a usecmap names; null when unknown. `depth` is the nesting so far.
  using Resolver = std::function<std::shared_ptr<const CMap>(const std::string& name, int depth)>;
  // usecmap chains deeper than this are cut.
  static constexpr int kMaxDepth = 8;
  // Mapping entries (ranges, chars, codespace ranges) read from one program at most.
  static constexpr size_t kMaxEntries = 1 << 20;

  // Identity-H or Identity-V: two-byte codes, CID = code.
  static std::shared_ptr<const CMap> Identity(bool vertical);

  // Parses a CMap program; never null (a broken program gives what was read until the
  // error). `resolver` may be empty.
  static std::shared_ptr<const CMap> Parse(std::string_view data, const Resolver& resolver,
                                           int depth = 0);

  // Splits the next code off `bytes` at `*offset` by the codespace ranges (one byte when
  // none matches) and advances the offset; `*length` receives the byte count.
  uint32_t NextCode(std::string_view bytes, size_t* offset, int* length) const;

  // The CID of a code of `length` bytes: its cidrange/cidchar mapping, else its notdef
  // range, else 0.
  uint32_t Cid(uint32_t code, int length) const;

  // The byte length of a code value: the shortest length whose codespace range holds it.
  int CodeLength(uint32_t code) const;

  bool vertical() const { return vertical_; }
  bool identity() const { return identity_; }
  const std::string& name() const { return name_; }
  // The CIDSystemInfo of the program ("Adobe", "Japan1"), empty when not given.
  const std::string& ordering() const { return ordering_; }

 private:
  struct Codespace {
    int length;
    uint8_t low[4];
    uint8_t high[4];
  };
  struct AddCid {
    uint32_t operator()(uint32_t cid, uint64_t n) const { return cid + static_cast<uint32_t>(n); }
  };
  struct SameCid {
    uint32_t operator()(uint32_t cid, uint64_t) const { return cid; }
  };
  using CidMap = RangeMap<uint32_t, AddCid>;
  using NotdefMap = RangeMap<uint32_t, SameCid>;

  void InheritFrom(const CMap& parent);

  std::vector<Codespace> codespaces_;
  CidMap cids_;
  NotdefMap notdefs_;
  bool vertical_ = false;
  bool identity_ = false;
  std::string name_;
  std::string ordering_;
};

// The key of a code of `length` bytes in a CMap's range maps: codes of different lengths
// with the same value are different codes.
inline uint64_t CodeKey(uint32_t code, int length) {
  return (static_cast<uint64_t>(length) << 32) | code;
}

}  // namespace engine::font

#endif  // ENGINE_FONT_CMAP_H_
