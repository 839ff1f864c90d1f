// Inline images (BI ... ID data EI): the dictionary with its abbreviations expanded, and
// the image data, whose end is found even when the data contains "EI" by chance.
#ifndef ENGINE_PAGE_INLINE_IMAGE_H_
#define ENGINE_PAGE_INLINE_IMAGE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>

#include "engine/doc/document.h"
#include "engine/page/content_lexer.h"

namespace engine::page {

struct InlineImage {
  // A direct dictionary with full key and value names (/Subtype /Image included).
  QPDFObjectHandle dict;
  // The image data as written (still encoded by its filters).
  std::shared_ptr<const std::string> data;
};

// Reads an inline image from `lexer`, positioned just after BI, and leaves the lexer after
// EI. False when the image has no ID or no end; the lexer is then at the end of its data.
bool ReadInlineImage(doc::Document& document, const QPDFObjectHandle& resources,
                     ContentLexer& lexer, InlineImage* image);

}  // namespace engine::page

#endif  // ENGINE_PAGE_INLINE_IMAGE_H_
