// Page tree walk: iterative, depth-limited, each intermediate node entered once.
#include "engine/doc/page_tree.h"

#include <set>

namespace engine::doc {

std::vector<QPDFObjectHandle> CollectPages(QPDFObjectHandle pages) {
  std::vector<QPDFObjectHandle> found;
  // Each frame is a Kids array being walked: its length is taken on entry, and `next` is the index
  // of the next kid to visit.
  struct Frame {
    QPDFObjectHandle kids;
    int count;
    int next;
  };
  std::vector<Frame> stack;
  std::set<QPDFObjGen> entered;
  auto enter = [&](QPDFObjectHandle node) {
    // Nodes at the depth limit are dropped silently, and so are the pages below them.
    if (stack.size() >= kMaxPageTreeDepth) return;
    // Only indirect nodes are tracked. A repeated direct node has no object id and is entered each
    // time it is reached.
    if (node.isIndirect() && !entered.insert(node.getObjGen()).second) return;
    QPDFObjectHandle kids = node.getKey("/Kids");
    // A node whose Kids entry is not an array adds nothing, and it is not taken as a page.
    if (kids.isArray()) stack.push_back({kids, kids.getArrayNItems(), 0});
  };
  if (!pages.isDictionary()) return found;
  enter(pages);
  while (!stack.empty() && found.size() < static_cast<size_t>(kMaxPageCount)) {
    // `top` must not be used after enter(), because push_back may reallocate the stack.
    Frame& top = stack.back();
    if (top.next >= top.count) {
      stack.pop_back();
      continue;
    }
    // The index advances before a descent, so the parent resumes at its next kid.
    QPDFObjectHandle kid = top.kids.getArrayItem(top.next++);
    if (!kid.isDictionary()) continue;
    if (kid.hasKey("/Kids")) {
      enter(kid);
    } else {
      found.push_back(kid);
    }
  }
  return found;
}

std::vector<QPDFObjectHandle> RecoverPages(QPDF& qpdf) {
  std::vector<QPDFObjectHandle> found;
  for (QPDFObjectHandle& object : qpdf.getAllObjects()) {
    if (found.size() >= static_cast<size_t>(kMaxPageCount)) break;
    // A /Type /Page object that has Kids is left out.
    if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Page") &&
        !object.hasKey("/Kids")) {
      found.push_back(object);
    }
  }
  return found;
}

int DeclaredPageCount(QPDFObjectHandle pages, size_t found) {
  if (pages.isDictionary()) {
    QPDFObjectHandle count = pages.getKey("/Count");
    // A Count of 0, a negative Count or a Count of 2^20 or more falls back to the number found.
    if (count.isInteger() && count.getIntValue() >= 1 && count.getIntValue() < kMaxPageCount) {
      return static_cast<int>(count.getIntValue());
    }
  }
  return static_cast<int>(found);
}

}  // namespace engine::doc
