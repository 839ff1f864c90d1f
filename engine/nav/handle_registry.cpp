// Handle records keyed by object number, or by parent and route for direct objects.
#include "engine/nav/handle_registry.h"

namespace engine::nav {

// Finds or creates the record under the object's key, so repeated calls for one object return the
// same pointer; each record is its own heap allocation, so its address stays fixed.
template <typename T>
const T* HandleRegistry::Intern(Table<T>& table, doc::Document& document, QPDFObjectHandle object,
                                const void* parent, Route route) {
  // Indirect objects get parent 0 and route -1, so every path to them shares one key. A direct
  // object is keyed by its parent's address and route, so the same direct dictionary reached from
  // two parents yields two records.
  const Key key = object.isIndirect() ? Key{object.getObjectID(), object.getGeneration(), 0, -1}
                                      : Key{0, 0, reinterpret_cast<std::uintptr_t>(parent),
                                            static_cast<int>(route)};
  std::unique_ptr<T>& slot = table[key];
  // Document and object are set only when the record is created; a later call with another handle
  // for the same key returns the first record unchanged.
  if (!slot) {
    slot = std::make_unique<T>();
    slot->document = &document;
    slot->object = object;
  }
  return slot.get();
}

const Bookmark* HandleRegistry::InternBookmark(doc::Document& document, QPDFObjectHandle object,
                                               const void* parent, Route route) {
  return Intern(bookmarks_, document, object, parent, route);
}

const Action* HandleRegistry::InternAction(doc::Document& document, QPDFObjectHandle object,
                                           const void* parent, Route route) {
  return Intern(actions_, document, object, parent, route);
}

const Destination* HandleRegistry::InternDestination(doc::Document& document,
                                                     QPDFObjectHandle object, const void* parent,
                                                     Route route) {
  return Intern(destinations_, document, object, parent, route);
}

}  // namespace engine::nav
