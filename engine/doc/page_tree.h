// The pages of a document in order, found by walking its page tree.
#ifndef ENGINE_DOC_PAGE_TREE_H_
#define ENGINE_DOC_PAGE_TREE_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace engine::doc {

// Nodes nested deeper than this below the root are not visited.
constexpr size_t kMaxPageTreeDepth = 1024;
// A declared page count at or above this is not believed, and the walk stops there.
constexpr long long kMaxPageCount = 1 << 20;

// The page dictionaries under the page tree root `pages` (the catalog's "Pages"), in document
// order. A node with a "Kids" entry is an intermediate node, any other dictionary a page. Kids
// that are not dictionaries are skipped, and an intermediate node reached a second time (a
// cycle, or a subtree shared by two parents) is not entered again.
std::vector<QPDFObjectHandle> CollectPages(QPDFObjectHandle pages);

// The page dictionaries of a document whose page tree root is missing or not a dictionary,
// found among all its objects: every dictionary of /Type /Page, in object number order.
std::vector<QPDFObjectHandle> RecoverPages(QPDF& qpdf);

// The number of pages the document reports: the root's "Count" when it is an integer from 1
// to below kMaxPageCount, otherwise the number of pages found by the walk.
int DeclaredPageCount(QPDFObjectHandle pages, size_t found);

}  // namespace engine::doc

#endif  // ENGINE_DOC_PAGE_TREE_H_
