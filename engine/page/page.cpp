// Loading a page: geometry, resources and the whole content parsed into page objects.
#include "engine/page/page.h"

#include "engine/page/content_parser.h"
#include "engine/page/inherited_attribute.h"

namespace engine::page {

Page::Page(doc::Document& document, QPDFObjectHandle dict)
    : document_(&document), dict_(std::move(dict)) {}

// The hook runs in the destructor body, before any member is destroyed, so it still sees the whole
// page. The catch-all keeps an exception from leaving the destructor, which would terminate the
// program.
Page::~Page() {
  if (close_hook_) {
    try {
      close_hook_();
    } catch (...) {
      // A failing hook must not keep the page alive.
    }
  }
}

std::unique_ptr<Page> Page::Load(doc::Document& document, int index) {
  if (index < 0 || index >= document.page_count()) return nullptr;
  QPDFObjectHandle dict = document.page(index);
  if (!dict.isDictionary()) return nullptr;
  std::unique_ptr<Page> page(new Page(document, dict));
  page->geometry_ = PageGeometry::FromDict(dict);
  QPDFObjectHandle resources = InheritedAttribute(dict, "/Resources");
  // From here on, resources_ is always a dictionary, and it is empty when no usable one is found
  // along Parent.
  page->resources_ = resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary();
  ContentContext context;
  context.resources = page->resources_;
  QPDFObjectHandle parent = dict.getKey("/Parent");
  // The Parent chain's inherited resources become fallback_resources only when the page has its
  // own Resources dictionary and a Parent dictionary.
  if (dict.getKey("/Resources").isDictionary() && parent.isDictionary()) {
    context.fallback_resources = InheritedAttribute(parent, "/Resources");
  }
  context.area = page->geometry_.box;
  // Only the parsed objects are kept from the result.
  page->objects_ = ParseContent(document, dict.getKey("/Contents"), context).objects;
  return page;
}

}  // namespace engine::page
