// Document: the loaded qpdf store, its pages and its security state.
#include "engine/doc/document.h"

#include <algorithm>
#include <utility>

#include "engine/doc/security.h"

namespace engine::doc {

// A negative page_count falls back to the number of pages found.
Document::Document(std::unique_ptr<QPDF> qpdf, std::vector<QPDFObjectHandle> pages, bool owner_open,
                   int page_count)
    : qpdf_(std::move(qpdf)),
      pages_(std::move(pages)),
      page_count_(page_count < 0 ? static_cast<int>(pages_.size()) : page_count),
      owner_open_(owner_open) {
  const SecuritySettings security = ReadSecuritySettings(qpdf_->getTrailer().getKey("/Encrypt"));
  encrypted_ = security.kind != EncryptionKind::kNone;
  declared_permissions_ = security.permissions;
}

Document::~Document() = default;

QPDFObjectHandle Document::page(int index) const {
  // Both bounds are checked because the reported count may exceed the pages found; such indices
  // give a null handle.
  if (index < 0 || index >= page_count_ || static_cast<size_t>(index) >= pages_.size()) {
    return QPDFObjectHandle();
  }
  return pages_[static_cast<size_t>(index)];
}

int Document::PageIndex(const QPDFObjGen& page) const {
  if (page_index_.empty()) {
    const int count = std::min(page_count_, static_cast<int>(pages_.size()));
    // The first occurrence wins when a page dictionary appears twice in the tree.
    for (int i = count - 1; i >= 0; --i) {
      const QPDFObjGen og = pages_[static_cast<size_t>(i)].getObjGen();
      // Handles with object number 0 have no identity to look up, so they are left out and queries
      // for them give -1.
      if (og.getObj() != 0) page_index_[og] = i;
    }
  }
  if (page.getObj() == 0) return -1;
  auto found = page_index_.find(page);
  return found == page_index_.end() ? -1 : found->second;
}

uint32_t Document::permissions() const {
  if (!encrypted_) return 0xFFFFFFFF;
  const uint32_t base = owner_open_ ? 0xFFFFFFFF : declared_permissions_;
  // Bits in 0xF3C come from the base, bits in 0xFFFFF0C0 are always set, and the two lowest bits
  // are always clear. An owner open thus gives 0xFFFFFFFC.
  return (base & 0xF3C) | 0xFFFFF0C0;
}

QPDFObjectHandle Document::info() const {
  QPDFObjectHandle info = qpdf_->getTrailer().getKey("/Info");
  // A missing or non-dictionary Info gives a null handle.
  return info.isDictionary() ? info : QPDFObjectHandle();
}

}  // namespace engine::doc
