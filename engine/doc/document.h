// An open PDF document: the qpdf object store over its source, the page list counted at
// load, the security state, and the per-document caches that upper layers attach.
#ifndef ENGINE_DOC_DOCUMENT_H_
#define ENGINE_DOC_DOCUMENT_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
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
  Document(std::unique_ptr<QPDF> qpdf, std::vector<QPDFObjectHandle> pages,
           bool owner_open);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  QPDF& qpdf() { return *qpdf_; }

  int page_count() const { return static_cast<int>(pages_.size()); }
  // The page dictionary at `index`, or a null handle when out of range.
  QPDFObjectHandle page(int index) const;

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
  bool owner_open_;
  std::unordered_map<std::type_index, std::unique_ptr<DocumentCache>> caches_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_DOCUMENT_H_
