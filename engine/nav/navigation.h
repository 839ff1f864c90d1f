// The navigation operations of the C interface on handle records: walking the outline and
// following bookmarks, links and actions to their actions and destinations. Every record
// returned is kept by the document until it closes.
#ifndef ENGINE_NAV_NAVIGATION_H_
#define ENGINE_NAV_NAVIGATION_H_

#include "engine/doc/document.h"
#include "engine/nav/nav_object.h"

namespace engine::nav {

// The first top-level outline item of `document` when `parent` is null, else the parent's
// first child; null when there is none. Every record belongs to the document its object
// came from.
const Bookmark* FirstChild(doc::Document& document, const Bookmark* parent);

// The item's next sibling; null when it has none or its Next is the item itself.
const Bookmark* NextSibling(const Bookmark& item);

// The A dictionary of an outline item or a link annotation; null when it has none.
const Action* OwnAction(const NavObject& owner);

// The destination of an outline item or a link annotation: its own Dest entry resolved, or
// when that is missing or does not resolve the destination of its A action; null otherwise.
const Destination* OwnDestination(const NavObject& owner);

// The resolved D entry of a go-to, remote go-to or embedded go-to action; null for other
// kinds and when D does not resolve.
const Destination* ActionDestination(const Action& action);

}  // namespace engine::nav

#endif  // ENGINE_NAV_NAVIGATION_H_
