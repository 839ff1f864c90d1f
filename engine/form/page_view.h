// A form environment's view of one registered page: the page's open-able pop-up annotations
// and its form field widgets, in the order of the page's Annots, loaded once when the page
// is registered, with appearances built in memory where the form needs them.
#ifndef ENGINE_FORM_PAGE_VIEW_H_
#define ENGINE_FORM_PAGE_VIEW_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <vector>

#include "engine/form/interactive_form.h"
#include "engine/form/widget.h"
#include "engine/page/page.h"

namespace engine::form {

class PageView {
 public:
  // Loads the annotations of `page`: pop-ups, and the widgets that belong to fields of
  // `form` (other widgets are left out). Every widget but a signature's gets an appearance
  // built when it has no AP dictionary, and every one when the form needs appearances.
  PageView(page::Page& page, const InteractiveForm& form);

  page::Page& page() const { return *page_; }
  const std::vector<QPDFObjectHandle>& popups() const { return popups_; }
  const std::vector<std::unique_ptr<Widget>>& widgets() const { return widgets_; }
  // The widget of an annotation dictionary, or null when the view does not hold it.
  Widget* FindWidget(const QPDFObjGen& annot) const;

 private:
  page::Page* page_;
  std::vector<QPDFObjectHandle> popups_;
  std::vector<std::unique_ptr<Widget>> widgets_;
  std::map<QPDFObjGen, Widget*> by_annot_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_PAGE_VIEW_H_
