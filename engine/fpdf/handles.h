// Conversions between the C interface's opaque handles and the engine's objects, and the
// exception barrier every C function uses.
#ifndef ENGINE_FPDF_HANDLES_H_
#define ENGINE_FPDF_HANDLES_H_

#include "fpdf_types.h"

namespace engine::doc {
// Forward declarations are enough here because the conversions below only cast pointers and never
// touch members. Including this header therefore needs none of the engine's class definitions.
class Document;
}
namespace engine::page {
class Page;
}
namespace engine::render {
class Bitmap;
}
namespace engine::nav {
struct Bookmark;
struct Action;
struct Destination;
struct Link;
}  // namespace engine::nav
namespace engine::text {
class TextPage;
class TextSearch;
}  // namespace engine::text
namespace engine::form {
class FormEnvironment;
}

namespace engine::fpdf {

// Each handle is the object's own address reinterpret_cast to the C type, with no lookup, registry
// or check. A handle is valid exactly as long as the object it names, and converting never
// transfers ownership.
inline doc::Document* ToDocument(FPDF_DOCUMENT h) { return reinterpret_cast<doc::Document*>(h); }
inline FPDF_DOCUMENT ToHandle(doc::Document* d) { return reinterpret_cast<FPDF_DOCUMENT>(d); }
inline page::Page* ToPage(FPDF_PAGE h) { return reinterpret_cast<page::Page*>(h); }
inline FPDF_PAGE ToHandle(page::Page* p) { return reinterpret_cast<FPDF_PAGE>(p); }
inline render::Bitmap* ToBitmap(FPDF_BITMAP h) { return reinterpret_cast<render::Bitmap*>(h); }
inline FPDF_BITMAP ToHandle(render::Bitmap* b) { return reinterpret_cast<FPDF_BITMAP>(b); }
inline text::TextPage* ToTextPage(FPDF_TEXTPAGE h) { return reinterpret_cast<text::TextPage*>(h); }
inline FPDF_TEXTPAGE ToHandle(text::TextPage* t) { return reinterpret_cast<FPDF_TEXTPAGE>(t); }
inline text::TextSearch* ToSearch(FPDF_SCHHANDLE h) {
  return reinterpret_cast<text::TextSearch*>(h);
}
inline FPDF_SCHHANDLE ToHandle(text::TextSearch* s) { return reinterpret_cast<FPDF_SCHHANDLE>(s); }

// Navigation handles name records their document keeps; the C interface never writes
// through them.
inline const nav::Bookmark* ToBookmark(FPDF_BOOKMARK h) {
  return reinterpret_cast<const nav::Bookmark*>(h);
}
inline FPDF_BOOKMARK ToHandle(const nav::Bookmark* b) {
  // The const_cast exists only because the C handle types are non-const. Code turning the handle
  // back into an object goes through the To* function above, which returns a const pointer again.
  return reinterpret_cast<FPDF_BOOKMARK>(const_cast<nav::Bookmark*>(b));
}
inline const nav::Action* ToAction(FPDF_ACTION h) {
  return reinterpret_cast<const nav::Action*>(h);
}
inline FPDF_ACTION ToHandle(const nav::Action* a) {
  return reinterpret_cast<FPDF_ACTION>(const_cast<nav::Action*>(a));
}
inline const nav::Destination* ToDestination(FPDF_DEST h) {
  return reinterpret_cast<const nav::Destination*>(h);
}
inline FPDF_DEST ToHandle(const nav::Destination* d) {
  return reinterpret_cast<FPDF_DEST>(const_cast<nav::Destination*>(d));
}
inline const nav::Link* ToLink(FPDF_LINK h) { return reinterpret_cast<const nav::Link*>(h); }
inline FPDF_LINK ToHandle(const nav::Link* l) {
  return reinterpret_cast<FPDF_LINK>(const_cast<nav::Link*>(l));
}

// Each ToHandle overload is chosen by the pointer type passed, so they share one name while each
// To* function needs its own.
inline form::FormEnvironment* ToForm(FPDF_FORMHANDLE h) {
  return reinterpret_cast<form::FormEnvironment*>(h);
}
inline FPDF_FORMHANDLE ToHandle(form::FormEnvironment* f) {
  return reinterpret_cast<FPDF_FORMHANDLE>(f);
}

// Runs `body`, returning `failure` when it throws anything.
template <typename Result, typename Body>
Result Barrier(Result failure, Body&& body) noexcept {
  // Every exception is caught here so that none crosses into C callers. Because the function is
  // noexcept, an escaping exception would otherwise call std::terminate. `body` must return
  // something convertible to Result.
  try {
    return body();
  } catch (...) {
    // The same `failure` value is returned whatever was thrown, so callers cannot tell one error
    // from another.
    return failure;
  }
}

// The overload for bodies with no result swallows exceptions silently, so its callers get no sign
// that the body failed.
template <typename Body>
void Barrier(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace engine::fpdf

#endif  // ENGINE_FPDF_HANDLES_H_
