// The link annotations of pages, listed at a page's first hit test and kept with the
// document until it closes, so that link handles outlive the page they were found on.
#ifndef ENGINE_NAV_LINK_LIST_H_
#define ENGINE_NAV_LINK_LIST_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/doc/document.h"
#include "engine/nav/nav_object.h"

namespace engine::nav {

class LinkList : public doc::DocumentCache {
 public:
  // The links of page dictionary `page`, in Annots order: the dictionaries with Subtype Link
  // whose Rect has four numbers. Listed once per page object.
  const std::vector<Link>& LinksOf(doc::Document& document, QPDFObjectHandle page);

 private:
  std::map<QPDFObjGen, std::vector<Link>> indirect_pages_;
  // Page dictionaries that are not indirect objects, told apart by identity.
  std::deque<std::pair<QPDFObjectHandle, std::vector<Link>>> direct_pages_;
};

// The link of `page` whose Rect holds the point, edges included; of overlapping links the
// one later in Annots. Null when no link holds it.
const Link* LinkAtPoint(doc::Document& document, QPDFObjectHandle page, float x, float y);

}  // namespace engine::nav

#endif  // ENGINE_NAV_LINK_LIST_H_
