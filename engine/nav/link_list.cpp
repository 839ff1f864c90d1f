// Reading a page's link annotations and hit-testing them.
#include "engine/nav/link_list.h"

#include <optional>

#include "engine/nav/float_value.h"

namespace engine::nav {

namespace {

// The Rect of `annotation` with its edges in order; false when it has fewer than four
// numbers.
bool ReadRect(QPDFObjectHandle annotation, geom::Rect* rect) {
  // A Rect that is not an array or has fewer than four items rejects the link; items past the
  // fourth are ignored.
  QPDFObjectHandle entry = annotation.getKey("/Rect");
  if (!entry.isArray() || entry.getArrayNItems() < 4) return false;
  std::optional<float> values[4];
  for (int i = 0; i < 4; ++i) {
    values[i] = FloatValue(entry.getArrayItem(i));
    // One non-number among the first four rejects the whole Rect.
    if (!values[i]) return false;
  }
  *rect = geom::Rect{*values[0], *values[1], *values[2], *values[3]}.Normalized();
  return true;
}

std::vector<Link> ReadLinks(doc::Document& document, QPDFObjectHandle page) {
  std::vector<Link> links;
  // A page that is not a dictionary gives a null handle, which fails the array test and yields no
  // links.
  QPDFObjectHandle annots = page.isDictionary() ? page.getKey("/Annots") : QPDFObjectHandle();
  if (!annots.isArray()) return links;
  const int size = annots.getArrayNItems();
  for (int i = 0; i < size; ++i) {
    QPDFObjectHandle annotation = annots.getArrayItem(i);
    if (!annotation.isDictionary()) continue;
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (!subtype.isName() || subtype.getName() != "/Link") continue;
    Link link;
    link.document = &document;
    link.object = annotation;
    // Links with an unreadable Rect are dropped, so a link's place in the list need not match its
    // Annots index.
    if (ReadRect(annotation, &link.rect)) links.push_back(link);
  }
  return links;
}

}  // namespace

const std::vector<Link>& LinkList::LinksOf(doc::Document& document, QPDFObjectHandle page) {
  if (page.isIndirect()) {
    auto found = indirect_pages_.find(page.getObjGen());
    if (found != indirect_pages_.end()) return found->second;
    // emplace returns the stored vector; map nodes never move, so the reference stays valid as
    // more pages are added.
    return indirect_pages_.emplace(page.getObjGen(), ReadLinks(document, page)).first->second;
  }
  // Direct pages have no object number, so each lookup scans them all, comparing identity.
  for (const auto& [dict, links] : direct_pages_) {
    if (dict.isSameObjectAs(page)) return links;
  }
  // A deque keeps earlier elements in place on emplace_back, so references returned earlier stay
  // valid.
  direct_pages_.emplace_back(page, ReadLinks(document, page));
  return direct_pages_.back().second;
}

const Link* LinkAtPoint(doc::Document& document, QPDFObjectHandle page, float x, float y) {
  const std::vector<Link>& links = document.cache<LinkList>().LinksOf(document, page);
  // Scanning backward lets the later Annots entry win on overlap: if links 0 and 1 both hold (10,
  // 10), link 1 is returned.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const geom::Rect& r = link->rect;
    if (x >= r.left && x <= r.right && y >= r.bottom && y <= r.top) return &*link;
  }
  return nullptr;
}

}  // namespace engine::nav
