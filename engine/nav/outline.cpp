// Outline items: first child, next sibling and title.
#include "engine/nav/outline.h"

#include "engine/nav/text_string_reader.h"

namespace engine::nav {

namespace {

// The dictionary under `key` of dictionary `dict`, or a null handle.
QPDFObjectHandle DictionaryEntry(QPDFObjectHandle dict, const char* key) {
  if (!dict.isDictionary()) return QPDFObjectHandle();
  QPDFObjectHandle entry = dict.getKey(key);
  return entry.isDictionary() ? entry : QPDFObjectHandle();
}

bool SameObject(QPDFObjectHandle a, QPDFObjectHandle b) {
  if (a.isIndirect() || b.isIndirect()) return a.getObjGen() == b.getObjGen();
  return a.isSameObjectAs(b);
}

}  // namespace

QPDFObjectHandle OutlineFirstItem(doc::Document& document) {
  return DictionaryEntry(DictionaryEntry(document.qpdf().getRoot(), "/Outlines"), "/First");
}

QPDFObjectHandle OutlineFirstChild(QPDFObjectHandle item) {
  return DictionaryEntry(item, "/First");
}

QPDFObjectHandle OutlineNextSibling(QPDFObjectHandle item) {
  QPDFObjectHandle next = DictionaryEntry(item, "/Next");
  if (next.isDictionary() && SameObject(next, item)) return QPDFObjectHandle();
  return next;
}

std::u16string OutlineTitle(QPDFObjectHandle item) {
  std::u16string title;
  if (!item.isDictionary()) return title;
  for (char32_t code : ReadTextString(item.getKey("/Title"))) {
    if (code <= 0x20) {
      title += u' ';
    } else if (code > 0xFFFF && code <= 0x10FFFF) {
      // Kept whole as its surrogate pair: cutting it to 16 bits would name another character.
      title += static_cast<char16_t>(0xD7C0 + (code >> 10));
      title += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    } else {
      title += static_cast<char16_t>(code & 0xFFFF);
    }
  }
  return title;
}

}  // namespace engine::nav
