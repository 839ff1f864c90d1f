// The document's named destinations: the Dests name tree of the catalog's Names dictionary,
// then the catalog's Dests dictionary.
#ifndef ENGINE_NAV_NAMED_DESTINATIONS_H_
#define ENGINE_NAV_NAMED_DESTINATIONS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>

#include "engine/doc/document.h"
#include "engine/nav/name_tree.h"

namespace engine::nav {

// Per-document index of the named destinations, built at the first lookup.
class NamedDestinations : public doc::DocumentCache {
 public:
  // The destination array named `name`: the value under that key in the name tree, else in
  // the Dests dictionary. An array value is the destination, a dictionary gives its D array;
  // anything else counts as not found. A null handle when not found.
  QPDFObjectHandle Find(doc::Document& document, const std::string& name);

 private:
  std::unique_ptr<NameTree> tree_;
};

}  // namespace engine::nav

#endif  // ENGINE_NAV_NAMED_DESTINATIONS_H_
