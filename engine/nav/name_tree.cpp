// Name tree walk with a depth limit, a visited set and an item budget.
#include "engine/nav/name_tree.h"

#include <set>

namespace engine::nav {

namespace {

// One Walk serves one traversal: its visited set and item count are shared by every recursive Node
// call, so the limits cover the whole tree.
class Walk {
 public:
  explicit Walk(const NameTreeVisitor& visit) : visit_(visit) {}

  // False once the visitor asked to stop or the budget ran out.
  bool Node(QPDFObjectHandle node, int depth) {
    // A node that is too deep or not a dictionary is skipped, but returning true lets the rest of
    // the walk go on.
    if (depth > kMaxNameTreeDepth || !node.isDictionary()) return true;
    // Only indirect nodes can be recorded; direct nodes have no object number and are bounded by
    // the depth limit alone.
    if (node.isIndirect() && !visited_.insert(node.getObjGen()).second) return true;
    QPDFObjectHandle names = node.getKey("/Names");
    if (names.isArray()) {
      const int size = names.getArrayNItems();
      // The i + 1 < size test drops a trailing key that has no value: five items give the pairs
      // 0-1 and 2-3.
      for (int i = 0; i + 1 < size; i += 2) {
        if (!Spend()) return false;
        QPDFObjectHandle key = names.getArrayItem(i);
        if (key.isString()) {
          if (!visit_(key.getStringValue(), names.getArrayItem(i + 1))) return false;
        } else if (key.isName()) {
          // substr(1) drops the slash that qpdf keeps on names, so /Chapter1 becomes the key
          // Chapter1. Keys of any other type still spend budget but are skipped.
          if (!visit_(key.getName().substr(1), names.getArrayItem(i + 1))) return false;
        }
      }
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray()) {
      const int size = kids.getArrayNItems();
      for (int i = 0; i < size; ++i) {
        // Each kid costs one item before it is entered, and a false from the subtree stops the
        // whole walk.
        if (!Spend() || !Node(kids.getArrayItem(i), depth + 1)) return false;
      }
    }
    return true;
  }

 private:
  // The call that takes items_ past the limit fails, and so does every call after it.
  bool Spend() { return ++items_ <= kMaxNameTreeItems; }

  const NameTreeVisitor& visit_;
  std::set<QPDFObjGen> visited_;
  size_t items_ = 0;
};

}  // namespace

void ForEachNameTreeEntry(QPDFObjectHandle root, const NameTreeVisitor& visit) {
  Walk(visit).Node(root, 0);
}

NameTree::NameTree(QPDFObjectHandle root) {
  ForEachNameTreeEntry(root, [this](const std::string& key, QPDFObjectHandle value) {
    // emplace leaves an existing key alone, which makes the first entry in tree order win.
    entries_.emplace(key, value);
    return true;
  });
}

QPDFObjectHandle NameTree::Find(const std::string& key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? QPDFObjectHandle() : found->second;
}

}  // namespace engine::nav
