// Outline walking and target resolution through the handle registry.
#include "engine/nav/navigation.h"

#include "engine/nav/action.h"
#include "engine/nav/destination.h"
#include "engine/nav/handle_registry.h"
#include "engine/nav/outline.h"

namespace engine::nav {

namespace {

HandleRegistry& Registry(doc::Document& document) { return document.cache<HandleRegistry>(); }

}  // namespace

const Bookmark* FirstChild(doc::Document& document, const Bookmark* parent) {
  // With a parent, the parent's own document is used and `document` is ignored.
  doc::Document& owner = parent ? *parent->document : document;
  QPDFObjectHandle item = parent ? OutlineFirstChild(parent->object) : OutlineFirstItem(owner);
  if (!item.isDictionary()) return nullptr;
  // A top-level item is interned with a null parent; a child is interned with its parent record's
  // address, which stays fixed because the registry keeps it.
  return Registry(owner).InternBookmark(owner, item, parent, Route::kFirst);
}

const Bookmark* NextSibling(const Bookmark& item) {
  QPDFObjectHandle next = OutlineNextSibling(item.object);
  if (!next.isDictionary()) return nullptr;
  // The current item is the parent, so a direct Next dictionary reached from two items gives two
  // records.
  return Registry(*item.document).InternBookmark(*item.document, next, &item, Route::kNext);
}

const Action* OwnAction(const NavObject& owner) {
  QPDFObjectHandle object = owner.object;
  // Bookmarks and links both reach this point as dictionaries; any other object has no action.
  if (!object.isDictionary()) return nullptr;
  QPDFObjectHandle action = object.getKey("/A");
  if (!action.isDictionary()) return nullptr;
  return Registry(*owner.document).InternAction(*owner.document, action, &owner, Route::kAction);
}

const Destination* OwnDestination(const NavObject& owner) {
  QPDFObjectHandle object = owner.object;
  if (!object.isDictionary()) return nullptr;
  // Dest comes before A: the action is tried only when Dest does not resolve to an array.
  QPDFObjectHandle dest = ResolveDestination(*owner.document, object.getKey("/Dest"));
  if (dest.isArray()) {
    return Registry(*owner.document)
        .InternDestination(*owner.document, dest, &owner, Route::kDestination);
  }
  const Action* action = OwnAction(owner);
  // This reuses OwnAction, so the destination's parent is the interned action record, not the
  // owner.
  return action ? ActionDestination(*action) : nullptr;
}

const Destination* ActionDestination(const Action& action) {
  QPDFObjectHandle dest =
      ResolveDestination(*action.document, ActionDestinationEntry(action.object));
  if (!dest.isArray()) return nullptr;
  // With the action as parent, a direct D array reached through an action gets a record apart from
  // one reached through Dest.
  return Registry(*action.document)
      .InternDestination(*action.document, dest, &action, Route::kDestination);
}

}  // namespace engine::nav
