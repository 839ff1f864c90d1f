// Opening a document over a source: header search, cross-reference loading with repair,
// security handler and password, catalog check, page tree.
#ifndef ENGINE_DOC_DOCUMENT_LOADER_H_
#define ENGINE_DOC_DOCUMENT_LOADER_H_

#include <memory>

#include "engine/doc/document.h"
#include "engine/doc/source.h"

namespace engine::doc {

// Why a load failed; the values are the engine's load error codes.
enum class LoadError : unsigned long {
  kNone = 0,
  kFile = 2,      // the file cannot be opened
  kFormat = 3,    // not a PDF, or damaged beyond repair
  kPassword = 4,  // wrong password, or standard security settings the engine cannot use
  kSecurity = 5,  // a security handler other than the standard one
};

struct LoadResult {
  std::unique_ptr<Document> document;  // null on failure
  LoadError error = LoadError::kNone;
};

// Opens the document in `source`. `password` may be null (empty). Never throws. On failure
// nothing refers to the source any more once this returns.
LoadResult LoadDocument(const std::shared_ptr<Source>& source, const char* password);

}  // namespace engine::doc

#endif  // ENGINE_DOC_DOCUMENT_LOADER_H_
