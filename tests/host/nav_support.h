// Helpers for the navigation tests: a document opened from fixture bytes, and the strings of
// the three string getters fetched with the two-call buffer protocol.
#ifndef TESTS_HOST_NAV_SUPPORT_H_
#define TESTS_HOST_NAV_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace nav_support {

// A document of three pages (objects 3, 4 and 5, each 612 by 792) whose outline has one
// top-level item per entry of `items` (objects 20, 21, ...; each entry is the item's extra
// dictionary entries, such as "/Title (One) /Dest [3 0 R /Fit]"), chained by Next. The catalog
// (object 1) gets `catalog_entries` too; `extra` adds objects, numbered from 40 on by
// convention.
inline std::string OutlinePdf(const std::vector<std::string>& items,
                              const std::string& catalog_entries = "",
                              const std::vector<std::pair<int, std::string>>& extra = {}) {
  testing_support::PdfBuilder builder =
      testing_support::PdfBuilder::WithPages({"", "", ""}, "/MediaBox [0 0 612 792]");
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R " + catalog_entries + " >>");
  builder.Object(10, items.empty() ? "<< /Type /Outlines >>"
                                   : "<< /Type /Outlines /First 20 0 R /Last " +
                                         std::to_string(19 + items.size()) + " 0 R >>");
  for (size_t i = 0; i < items.size(); ++i) {
    std::string body = "<< /Parent 10 0 R " + items[i];
    if (i + 1 < items.size()) body += " /Next " + std::to_string(21 + i) + " 0 R";
    builder.Object(static_cast<int>(20 + i), body + " >>");
  }
  for (const auto& [number, body] : extra) builder.Object(number, body);
  return builder.Build();
}

// The top-level items of the outline in order, a repeated item ending the walk.
inline std::vector<FPDF_BOOKMARK> TopLevel(FPDF_DOCUMENT document) {
  std::vector<FPDF_BOOKMARK> items;
  for (FPDF_BOOKMARK item = PDFium_GetBookmarkFirstChild(document, nullptr); item;
       item = PDFium_GetBookmarkNextSibling(document, item)) {
    if (std::find(items.begin(), items.end(), item) != items.end()) break;
    items.push_back(item);
  }
  return items;
}

// A document loaded from `pdf`, which it keeps alive, closed at the end of the scope.
class OpenDocument {
 public:
  explicit OpenDocument(std::string pdf) : pdf_(std::move(pdf)) {
    PDFium_InitLibrary();
    unsigned long error = 0;
    document_ = PDFium_LoadMemDocument(pdf_.data(), static_cast<int>(pdf_.size()), nullptr, &error);
    EXPECT_NE(document_, nullptr) << "load error " << error;
  }
  ~OpenDocument() {
    if (document_) PDFium_CloseDocument(document_);
  }
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;

  FPDF_DOCUMENT get() const { return document_; }

 private:
  std::string pdf_;
  FPDF_DOCUMENT document_ = nullptr;
};

// A document whose top-level outline items are `prefix` followed by each of `entries` (with
// the catalog entries and extra objects of OutlinePdf), and what `get` gives for each item.
template <typename Handle>
class ItemTargets {
 public:
  using Getter = Handle (*)(FPDF_DOCUMENT, FPDF_BOOKMARK);

  ItemTargets(Getter get, const std::string& prefix, const std::vector<std::string>& entries,
              const std::string& catalog = "",
              const std::vector<std::pair<int, std::string>>& extra = {})
      : doc_(OutlinePdf(Items(prefix, entries), catalog, extra)) {
    for (FPDF_BOOKMARK item : TopLevel(doc_.get())) targets_.push_back(get(doc_.get(), item));
    EXPECT_EQ(targets_.size(), entries.size());
  }
  FPDF_DOCUMENT document() const { return doc_.get(); }
  Handle operator[](size_t i) const { return i < targets_.size() ? targets_[i] : nullptr; }

 private:
  static std::vector<std::string> Items(const std::string& prefix,
                                        const std::vector<std::string>& entries) {
    std::vector<std::string> items;
    for (const std::string& entry : entries) items.push_back(prefix + entry);
    return items;
  }

  OpenDocument doc_;
  std::vector<Handle> targets_;
};

// Asks `getter(buffer, length)` for the size with a null buffer, then fetches into a buffer of
// exactly that size and checks that the same size comes back. The bytes, terminator included.
template <typename Getter>
std::string FetchBytes(Getter getter) {
  const unsigned long needed = getter(nullptr, 0);
  std::string bytes(needed, '\x7F');
  EXPECT_EQ(getter(bytes.data(), needed), needed);
  return bytes;
}

// The title in UTF-16 code units, without its terminator (which is checked).
inline std::u16string Title(FPDF_BOOKMARK bookmark) {
  const std::string bytes = FetchBytes([&](void* buffer, unsigned long length) {
    return PDFium_GetBookmarkTitle(bookmark, buffer, length);
  });
  std::u16string title;
  EXPECT_GE(bytes.size(), 2u);
  if (bytes.size() < 2) return title;
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
  for (size_t i = 0; i + 2 < bytes.size(); i += 2) {
    title += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return title;
}

// A zero-terminated byte string without its terminator (which is checked).
inline std::string WithoutTerminator(const std::string& bytes) {
  EXPECT_FALSE(bytes.empty());
  if (bytes.empty()) return bytes;
  EXPECT_EQ(bytes.back(), '\0');
  return bytes.substr(0, bytes.size() - 1);
}

inline std::string FilePath(FPDF_ACTION action) {
  return WithoutTerminator(FetchBytes([&](void* buffer, unsigned long length) {
    return PDFium_GetActionFilePath(action, buffer, length);
  }));
}

inline std::string UriPath(FPDF_DOCUMENT document, FPDF_ACTION action) {
  return WithoutTerminator(FetchBytes([&](void* buffer, unsigned long length) {
    return PDFium_GetActionURIPath(document, action, buffer, length);
  }));
}

// The zoom mode and parameters of `dest`.
struct View {
  unsigned long mode;
  std::vector<float> params;
};

inline View ViewOf(FPDF_DEST dest) {
  unsigned long count = 99;
  float params[4] = {-1, -1, -1, -1};
  const unsigned long mode = PDFium_GetDestView(dest, &count, params);
  EXPECT_LE(count, 4u);
  return View{mode, std::vector<float>(params, params + std::min(count, 4ul))};
}

}  // namespace nav_support

#endif  // TESTS_HOST_NAV_SUPPORT_H_
