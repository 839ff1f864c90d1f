// Start-up and documents: loads from a path, a memory block or a host reader, the process-wide
// last load error, and the document-wide queries.
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/doc/document.h"
#include "engine/doc/document_loader.h"
#include "engine/doc/file_source.h"
#include "engine/doc/memory_source.h"
#include "engine/doc/metadata.h"
#include "engine/doc/quiet_qpdf.h"
#include "engine/doc/reader_source.h"
#include "engine/fpdf/handles.h"
#include "engine/fpdf/string_buffer.h"
#include "engine/page/page_geometry.h"
#include "fpdf_engine.h"

namespace {

using engine::doc::LoadError;
using engine::fpdf::Barrier;
using engine::fpdf::ToDocument;
using engine::fpdf::ToHandle;

// The code of the last failed load in the process; successful loads leave it alone.
unsigned long last_error = FPDF_ERR_SUCCESS;

FPDF_DOCUMENT Failed(LoadError error) {
  // Records the code process-wide and returns null, so each caller can fail in one return
  // statement.
  last_error = static_cast<unsigned long>(error);
  return nullptr;
}

FPDF_DOCUMENT Load(const std::shared_ptr<engine::doc::Source>& source, const char* password) {
  engine::doc::LoadResult result = engine::doc::LoadDocument(source, password);
  // A result without a document carries the loader's error code. On success the document's
  // ownership passes to the handle until FPDF_CloseDocument.
  if (!result.document) return Failed(result.error);
  return ToHandle(result.document.release());
}

// Runs a load, turning anything thrown (an allocation failure) into a format error.
template <typename Body>
FPDF_DOCUMENT GuardedLoad(Body&& body) noexcept {
  // Nothing thrown leaves through the C interface; every exception ends as kFormat and a null
  // handle.
  try {
    return body();
  } catch (...) {
    return Failed(LoadError::kFormat);
  }
}

}  // namespace

extern "C" {

void FPDF_InitLibrary() {
  // qpdf's default logger is silenced once, at start-up.
  Barrier([] { engine::doc::SilenceQpdfDefaultLogger(); });
}

FPDF_DOCUMENT FPDF_LoadDocument(const char* path, const char* password) {
  return GuardedLoad([&] {
    std::shared_ptr<engine::doc::FileSource> source = engine::doc::FileSource::Open(path);
    // A path that cannot be opened reports kFile, not kFormat.
    if (!source) return Failed(LoadError::kFile);
    return Load(source, password);
  });
}

FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password) {
  return GuardedLoad([&] {
    // A null block, or a size of 0 or less, is a format error, so nothing is read.
    if (!data || size <= 0) return Failed(LoadError::kFormat);
    return Load(std::make_shared<engine::doc::MemorySource>(data, size), password);
  });
}

FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS* access, const char* password) {
  return GuardedLoad([&]() -> FPDF_DOCUMENT {
    // A null reader returns null without touching last_error, so FPDF_GetLastError still gives the
    // code of the previous failed load.
    if (!access) return nullptr;
    return Load(std::make_shared<engine::doc::ReaderSource>(*access), password);
  });
}

// Successful loads never reset this code: after a kFile failure and then a good load it still
// returns the kFile code.
unsigned long FPDF_GetLastError() { return last_error; }

void FPDF_CloseDocument(FPDF_DOCUMENT document) {
  // The unique_ptr deletes the document at the end of the scope. A null handle deletes nothing.
  Barrier([&] { std::unique_ptr<engine::doc::Document> closing(ToDocument(document)); });
}

int FPDF_GetPageCount(FPDF_DOCUMENT document) {
  return Barrier(0, [&] { return document ? ToDocument(document)->page_count() : 0; });
}

int FPDF_GetPageSizeByIndex(FPDF_DOCUMENT document, int index, double* width, double* height) {
  return Barrier(0, [&] {
    if (!document || !width || !height) return 0;
    QPDFObjectHandle page = ToDocument(document)->page(index);
    // When page(index) gives no dictionary, for example for an index past the last page, the
    // result is 0 and width and height are left as they were.
    if (!page.isDictionary()) return 0;
    const engine::page::PageGeometry geometry = engine::page::PageGeometry::FromDict(page);
    *width = geometry.width;
    *height = geometry.height;
    return 1;
  });
}

unsigned long FPDF_GetDocPermissions(FPDF_DOCUMENT document) {
  return Barrier(
      0ul, [&]() -> unsigned long { return document ? ToDocument(document)->permissions() : 0; });
}

unsigned long FPDF_GetMetaText(FPDF_DOCUMENT document, const char* key, void* buffer,
                               unsigned long length) {
  return Barrier(0ul, [&]() -> unsigned long {
    if (!document || !key) return 0;
    std::optional<std::u16string> text = engine::doc::MetaText(*ToDocument(document), key);
    if (!text) return 0;
    // The text is encoded as UTF-16LE with a terminator, then handed to CopyToBuffer with the
    // caller's buffer and length.
    return engine::fpdf::CopyToBuffer(engine::fpdf::Utf16LeWithTerminator(*text), buffer, length);
  });
}

}  // extern "C"
