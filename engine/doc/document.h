// An open PDF document: the qpdf object store over its source, the page list counted at
// load, the security state, and the per-document caches that upper layers attach.
#ifndef ENGINE_DOC_DOCUMENT_H_
#define ENGINE_DOC_DOCUMENT_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::doc {

// Base of a cache that an upper layer keeps per document (fonts, colour spaces, CMaps).
class DocumentCache {
 public:
  virtual ~DocumentCache() = default;
};

class Document {
 public:
  // `pages` are the page dictionaries found in the page tree; `page_count` is the count the
  // document reports (may differ from pages.size() when the tree declares another count),
  // -1 for pages.size(). `owner_open`: an encrypted document opened with its owner password.
  Document(std::unique_ptr<QPDF> qpdf, std::vector<QPDFObjectHandle> pages, bool owner_open,
           int page_count = -1);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  QPDF& qpdf() { return *qpdf_; }

  int page_count() const { return page_count_; }
  // The page dictionary at `index`, or a null handle when out of range or when the page tree
  // holds no page for it.
  QPDFObjectHandle page(int index) const;
  // The index of the page dictionary `page`, or -1 when it is not a page of the document.
  int PageIndex(const QPDFObjGen& page) const;

  bool encrypted() const { return encrypted_; }
  bool owner_open() const { return owner_open_; }

  // The user access permissions as the host sees them.
  uint32_t permissions() const;

  // The document information dictionary, or a null handle.
  QPDFObjectHandle info() const;

  // The cache of type T for this document, made on first use. T derives from DocumentCache
  // and is default-constructible.
  template <typename T>
  T& cache() {
    std::unique_ptr<DocumentCache>& slot = caches_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  std::unique_ptr<QPDF> qpdf_;
  std::vector<QPDFObjectHandle> pages_;
  int page_count_;
  bool owner_open_;
  bool encrypted_ = false;
  // P of the encryption dictionary.
  uint32_t declared_permissions_ = 0xFFFFFFFF;
  // Page object to index, built on first use.
  mutable std::map<QPDFObjGen, int> page_index_;
  std::unordered_map<std::type_index, std::unique_ptr<DocumentCache>> caches_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_DOCUMENT_H_
