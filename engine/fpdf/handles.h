// Conversions between the C interface's opaque handles and the engine's objects, and the
// exception barrier every C function uses.
#ifndef ENGINE_FPDF_HANDLES_H_
#define ENGINE_FPDF_HANDLES_H_

#include "fpdf_types.h"

namespace engine::doc {
class Document;
}
namespace engine::page {
class Page;
}
namespace engine::render {
class Bitmap;
}
namespace engine::form {
class FormEnvironment;
}

namespace engine::fpdf {

inline doc::Document* ToDocument(FPDF_DOCUMENT h) { return reinterpret_cast<doc::Document*>(h); }
inline FPDF_DOCUMENT ToHandle(doc::Document* d) { return reinterpret_cast<FPDF_DOCUMENT>(d); }
inline page::Page* ToPage(FPDF_PAGE h) { return reinterpret_cast<page::Page*>(h); }
inline FPDF_PAGE ToHandle(page::Page* p) { return reinterpret_cast<FPDF_PAGE>(p); }
inline render::Bitmap* ToBitmap(FPDF_BITMAP h) { return reinterpret_cast<render::Bitmap*>(h); }
inline FPDF_BITMAP ToHandle(render::Bitmap* b) { return reinterpret_cast<FPDF_BITMAP>(b); }
inline form::FormEnvironment* ToForm(FPDF_FORMHANDLE h) {
  return reinterpret_cast<form::FormEnvironment*>(h);
}
inline FPDF_FORMHANDLE ToHandle(form::FormEnvironment* f) {
  return reinterpret_cast<FPDF_FORMHANDLE>(f);
}

// Runs `body`, returning `failure` when it throws anything.
template <typename Result, typename Body>
Result Barrier(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

template <typename Body>
void Barrier(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace engine::fpdf

#endif  // ENGINE_FPDF_HANDLES_H_
