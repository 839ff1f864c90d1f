// Name trees (ISO 32000-2, 7.9.6): string keys mapped to objects through Kids and Names.
#ifndef ENGINE_NAV_NAME_TREE_H_
#define ENGINE_NAV_NAME_TREE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <string>
#include <unordered_map>

namespace engine::nav {

// Nodes nested deeper than this below the root are not visited.
constexpr int kMaxNameTreeDepth = 64;
// A walk looks at no more than this many Kids elements and Names pairs together.
constexpr size_t kMaxNameTreeItems = size_t{1} << 21;

// Receives one entry; returning false ends the walk.
using NameTreeVisitor = std::function<bool(const std::string& key, QPDFObjectHandle value)>;

// Calls `visit` for every entry under `root` in tree order: a node's Names pairs first, then
// its Kids from first to last. Keys are strings (a name key counts as its text). Limits are
// not read: a tree whose Limits are wrong is walked all the same. A node reached a second
// time (a cycle, a kid that points upward) is not entered again.
void ForEachNameTreeEntry(QPDFObjectHandle root, const NameTreeVisitor& visit);

// A name tree indexed once for lookups by key. Where a key appears twice the first entry in
// tree order wins.
class NameTree {
 public:
  explicit NameTree(QPDFObjectHandle root);

  // The value stored under `key`, or a null handle.
  QPDFObjectHandle Find(const std::string& key) const;

 private:
  std::unordered_map<std::string, QPDFObjectHandle> entries_;
};

}  // namespace engine::nav

#endif  // ENGINE_NAV_NAME_TREE_H_
