// A form-fill environment of one document: the host's form-fill record, the interactive
// form, the registered pages with their views, and the highlight settings. It lives until
// the process ends; when its document closes it lets go of everything it read from it.
#ifndef ENGINE_FORM_FORM_ENVIRONMENT_H_
#define ENGINE_FORM_FORM_ENVIRONMENT_H_

#include <map>
#include <memory>

#include "engine/doc/document.h"
#include "engine/form/highlight.h"
#include "engine/form/interactive_form.h"
#include "engine/form/page_view.h"
#include "engine/page/page.h"
#include "fpdf_types.h"

namespace engine::form {

class FormEnvironment {
 public:
  // `info` is the host's record; the environment keeps its address and never copies it.
  FormEnvironment(doc::Document& document, FPDF_FORMFILLINFO* info);
  ~FormEnvironment();
  FormEnvironment(const FormEnvironment&) = delete;
  FormEnvironment& operator=(const FormEnvironment&) = delete;

  // The document; null once it has been closed.
  doc::Document* document() const { return document_; }
  FPDF_FORMFILLINFO* info() const { return info_; }

  // The document's interactive form, read on first use. Only while the document is open.
  InteractiveForm& form();

  // The view of `page`, made (and the page registered) on the first call. Null when the
  // page belongs to another document or the document has been closed. The view lasts until
  // the page is closed.
  PageView* Register(page::Page& page);
  // The view of a registered page, or null.
  PageView* ViewOf(const page::Page* page) const;
  // The registered pages and their views.
  const std::map<const page::Page*, std::unique_ptr<PageView>>& views() const { return views_; }

  Highlight& highlight() { return highlight_; }

 private:
  friend class EnvironmentLinks;
  void DropView(const page::Page* page);
  void DocumentClosed();

  doc::Document* document_;
  FPDF_FORMFILLINFO* info_;
  std::unique_ptr<InteractiveForm> form_;
  std::map<const page::Page*, std::unique_ptr<PageView>> views_;
  Highlight highlight_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_FORM_ENVIRONMENT_H_
