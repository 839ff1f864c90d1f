// Optional content (layers): which optional content groups the document's default
// configuration shows, and whether marked content, XObjects and annotations that refer to
// groups or membership dictionaries are visible, for viewing or for printing.
#ifndef ENGINE_RENDER_OPTIONAL_CONTENT_H_
#define ENGINE_RENDER_OPTIONAL_CONTENT_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>

#include "engine/doc/document.h"
#include "engine/page/page_object.h"

namespace engine::render {

class OptionalContent {
 public:
  // Reads the default configuration (D) of the document's OCProperties; `print` applies the
  // print usage instead of the view usage.
  OptionalContent(doc::Document& document, bool print);

  // Whether an object with this OC entry (a group, a membership dictionary, or anything
  // else, which counts as visible) shows.
  bool IsVisible(QPDFObjectHandle oc);
  // Whether content inside this marked-content chain shows: every OC sequence it lies in
  // must be visible.
  bool IsVisible(const page::MarkedContent* marked);

 private:
  bool GroupVisible(QPDFObjectHandle group);
  bool Evaluate(QPDFObjectHandle expression, int depth);

  bool active_ = false;
  bool base_on_ = true;
  std::set<QPDFObjGen> on_;
  std::set<QPDFObjGen> off_;
  std::map<const page::MarkedContent*, bool> marked_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_OPTIONAL_CONTENT_H_
