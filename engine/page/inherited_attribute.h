// Entries that a dictionary inherits from its ancestors along Parent: page attributes from
// the page tree, form field entries from the field tree.
#ifndef ENGINE_PAGE_INHERITED_ATTRIBUTE_H_
#define ENGINE_PAGE_INHERITED_ATTRIBUTE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace engine::page {

// The entry `key` (such as "/MediaBox") of `page` (or any dictionary with a Parent chain),
// or of the nearest ancestor along Parent that has it; null when none has it. A cycle in the
// Parent chain ends the search.
QPDFObjectHandle InheritedAttribute(QPDFObjectHandle page, const std::string& key);

}  // namespace engine::page

#endif  // ENGINE_PAGE_INHERITED_ATTRIBUTE_H_
