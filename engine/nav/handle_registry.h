// Per-document records behind the bookmark, action and destination handles, so that asking
// twice for the same object gives the same handle and no handle dangles before the document
// closes.
#ifndef ENGINE_NAV_HANDLE_REGISTRY_H_
#define ENGINE_NAV_HANDLE_REGISTRY_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/doc/document.h"
#include "engine/nav/nav_object.h"

namespace engine::nav {

// How a handle's object was reached from its parent handle.
enum class Route { kFirst, kNext, kAction, kDestination };

class HandleRegistry : public doc::DocumentCache {
 public:
  // The record of `object`, reached from the record `parent` (null for the document itself)
  // by `route`. An indirect object has one record of each kind whatever the way to it; a
  // direct object, which only its container holds, one per parent and route.
  const Bookmark* InternBookmark(doc::Document& document, QPDFObjectHandle object,
                                 const void* parent, Route route);
  const Action* InternAction(doc::Document& document, QPDFObjectHandle object, const void* parent,
                             Route route);
  const Destination* InternDestination(doc::Document& document, QPDFObjectHandle object,
                                       const void* parent, Route route);

 private:
  // Object and generation of an indirect object; 0, 0, the parent's address and the route
  // for a direct one.
  using Key = std::tuple<int, int, std::uintptr_t, int>;
  template <typename T>
  using Table = std::map<Key, std::unique_ptr<T>>;

  template <typename T>
  static const T* Intern(Table<T>& table, doc::Document& document, QPDFObjectHandle object,
                         const void* parent, Route route);

  Table<Bookmark> bookmarks_;
  Table<Action> actions_;
  Table<Destination> destinations_;
};

}  // namespace engine::nav

#endif  // ENGINE_NAV_HANDLE_REGISTRY_H_
