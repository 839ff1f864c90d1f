// The document outline (ISO 32000-2, 12.3.3): items linked by First and Next, and their
// titles.
#ifndef ENGINE_NAV_OUTLINE_H_
#define ENGINE_NAV_OUTLINE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/doc/document.h"

namespace engine::nav {

// The first top-level item: First of the catalog's Outlines dictionary; a null handle when
// there is none.
QPDFObjectHandle OutlineFirstItem(doc::Document& document);

// The First entry of `item` (its first child), or a null handle.
QPDFObjectHandle OutlineFirstChild(QPDFObjectHandle item);

// The Next entry of `item`, or a null handle when it has none or Next is the item itself. A
// loop through several items is not detected: callers that walk the whole outline keep their
// own visited set.
QPDFObjectHandle OutlineNextSibling(QPDFObjectHandle item);

// The title as the C interface shows it: the Title text string (empty when Title is not a
// string) in UTF-16, every character at or below U+0020 made a space.
std::u16string OutlineTitle(QPDFObjectHandle item);

}  // namespace engine::nav

#endif  // ENGINE_NAV_OUTLINE_H_
