// Widget lookup for hide and reset-form actions.
#include "engine/form/widget_lookup.h"

#include <vector>

#include "engine/annot/entries.h"

namespace engine::form {

std::optional<LoadedWidget> WidgetLookup::Find(QPDFObjectHandle annot) {
  // Views hold only indirect annotations, so nothing else can be found.
  if (!annot.isIndirect()) return std::nullopt;
  const QPDFObjGen id = annot.getObjGen();
  for (const auto& [page, view] : environment_.views()) {
    if (Widget* widget = view->FindWidget(id)) return LoadedWidget{&view->page(), widget};
  }
  AskHost(annot);
  return std::nullopt;
}

void WidgetLookup::AskHost(QPDFObjectHandle annot) {
  // Only a registered page could give the widget, and none holds it, so whatever the host
  // returns gives none: the answer only decides whether the Annots search follows.
  doc::Document& document = *environment_.document();
  QPDFObjectHandle owner = annot.getKey("/P");
  const int owner_index = owner.isIndirect() ? document.PageIndex(owner.getObjGen()) : -1;
  if (owner_index >= 0 && environment_.ViewOf(host_.LookUpPage(owner_index))) return;
  const int listing = ListingPage(annot.getObjGen());
  if (listing >= 0) host_.LookUpPage(listing);
}

int WidgetLookup::ListingPage(const QPDFObjGen& annot) {
  if (!listing_pages_) {
    listing_pages_.emplace();
    doc::Document& document = *environment_.document();
    for (int i = 0; i < document.page_count(); ++i) {
      QPDFObjectHandle page = document.page(i);
      if (!page.isDictionary()) continue;
      for (const QPDFObjectHandle& listed : annot::PageAnnotations(page)) {
        if (listed.isIndirect()) listing_pages_->emplace(listed.getObjGen(), i);
      }
    }
  }
  auto found = listing_pages_->find(annot);
  return found == listing_pages_->end() ? -1 : found->second;
}

}  // namespace engine::form
