// The callbacks of a form-fill record that actions call: go-to, named action, page lookup and
// repaint. Each is called only when its member is not null, with the record's own address
// first, and is read from the record at every call (the host may change it between calls).
#ifndef ENGINE_FORM_HOST_CALLBACKS_H_
#define ENGINE_FORM_HOST_CALLBACKS_H_

#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"
#include "engine/page/page.h"
#include "fpdf_types.h"

namespace engine::form {

class HostCallbacks {
 public:
  // `info` is the environment's record, `document` its document.
  HostCallbacks(FPDF_FORMFILLINFO* info, doc::Document& document)
      : info_(info), document_(document) {}

  // The go-to callback; `values` are passed as a null pointer with count 0 when empty.
  void GoTo(int page_index, int zoom_mode, std::vector<float> values) const;
  // The named-action callback with `name` as a zero-terminated string.
  void NamedAction(const std::string& name) const;
  // The page-lookup callback for page `index` of the document. The result is only an address
  // to compare with registered pages, never to be read through: the host may return any
  // handle at all. Null when the member is null or the host returns null.
  const page::Page* LookUpPage(int index) const;
  // The repaint callback for `page` with `rect` expanded outward to whole numbers: left and
  // right the x range, top the smaller y, bottom the larger.
  void Repaint(page::Page& page, const geom::Rect& rect) const;

 private:
  FPDF_FORMFILLINFO* info_;
  doc::Document& document_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_HOST_CALLBACKS_H_
