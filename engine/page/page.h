// A loaded page: its geometry and its whole content parsed into page objects.
#ifndef ENGINE_PAGE_PAGE_H_
#define ENGINE_PAGE_PAGE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/doc/document.h"
#include "engine/page/page_geometry.h"
#include "engine/page/page_object.h"

namespace engine::page {

// Base of data an upper layer keeps per page (the decoded image cache, a form view).
class PageCache {
 public:
  virtual ~PageCache() = default;
};

class Page {
 public:
  // Loads the page at `index`: geometry, then the whole content. Null when there is no such
  // page. Content that cannot be parsed is skipped, never a failure.
  static std::unique_ptr<Page> Load(doc::Document& document, int index);
  ~Page();

  doc::Document& document() const { return *document_; }
  const QPDFObjectHandle& dict() const { return dict_; }
  const QPDFObjectHandle& resources() const { return resources_; }
  const PageGeometry& geometry() const { return geometry_; }
  const PageObjectList& objects() const { return objects_; }

  // Per-page data of upper layers, made on first use; released with the page.
  template <typename T>
  T& cache() {
    std::unique_ptr<PageCache>& slot = caches_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

  // Called once when the page closes, before anything is released (a form environment
  // drops its view of the page here).
  void set_close_hook(std::function<void()> hook) { close_hook_ = std::move(hook); }

 private:
  Page(doc::Document& document, QPDFObjectHandle dict);

  doc::Document* document_;
  QPDFObjectHandle dict_;
  QPDFObjectHandle resources_;
  PageGeometry geometry_;
  PageObjectList objects_;
  std::unordered_map<std::type_index, std::unique_ptr<PageCache>> caches_;
  std::function<void()> close_hook_;
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_PAGE_H_
