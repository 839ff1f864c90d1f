// Named destination lookup.
#include "engine/nav/named_destinations.h"

namespace engine::nav {

namespace {

// A named destination's value as a destination array, or a null handle.
QPDFObjectHandle AsDestination(QPDFObjectHandle value) {
  // An array is returned as it is; a dictionary gives its D entry only when D is an array.
  if (value.isArray()) return value;
  if (value.isDictionary()) {
    QPDFObjectHandle d = value.getKey("/D");
    if (d.isArray()) return d;
  }
  return QPDFObjectHandle();
}

}  // namespace

QPDFObjectHandle NamedDestinations::Find(doc::Document& document, const std::string& name) {
  QPDFObjectHandle catalog = document.qpdf().getRoot();
  // Without a catalog dictionary, nothing is built and nothing is found.
  if (!catalog.isDictionary()) return QPDFObjectHandle();
  // The tree is built at the first lookup and reused afterwards; without a Names dictionary, it is
  // built from a null root and stays empty.
  if (!tree_) {
    QPDFObjectHandle names = catalog.getKey("/Names");
    tree_ = std::make_unique<NameTree>(names.isDictionary() ? names.getKey("/Dests")
                                                            : QPDFObjectHandle());
  }
  QPDFObjectHandle found = AsDestination(tree_->Find(name));
  if (!found.isArray()) {
    QPDFObjectHandle dests = catalog.getKey("/Dests");
    // Dictionary keys carry the name's slash, so the name is prefixed with "/".
    if (dests.isDictionary()) found = AsDestination(dests.getKey("/" + name));
  }
  return found;
}

}  // namespace engine::nav
