// Finds the loaded widget of a field's widget annotation for an action: on a registered page
// of the environment; failing that the host is asked for the widget's page (by its P entry,
// then by the first page whose Annots list it), as the form-fill protocol has it.
#ifndef ENGINE_FORM_WIDGET_LOOKUP_H_
#define ENGINE_FORM_WIDGET_LOOKUP_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>

#include "engine/form/form_environment.h"
#include "engine/form/host_callbacks.h"
#include "engine/form/widget.h"
#include "engine/page/page.h"

namespace engine::form {

// A widget as a registered page's view holds it.
struct LoadedWidget {
  page::Page* page;
  Widget* widget;
};

class WidgetLookup {
 public:
  // Lookups of one action run; `environment` has an open document.
  WidgetLookup(FormEnvironment& environment, const HostCallbacks& host)
      : environment_(environment), host_(host) {}

  // The loaded widget of `annot`, or nothing when no registered page holds it. Then the
  // host's page lookup is asked, up to twice; a page it returns is compared with the
  // registered pages, never kept or read.
  std::optional<LoadedWidget> Find(QPDFObjectHandle annot);

 private:
  // Asks for the page of the P entry, then (unless that was a registered page) for the first
  // page whose Annots list `annot`.
  void AskHost(QPDFObjectHandle annot);
  // The index of the first page whose Annots list `annot`, or -1.
  int ListingPage(const QPDFObjGen& annot);

  FormEnvironment& environment_;
  const HostCallbacks& host_;
  // Annotation to the first page that lists it, built at the first need.
  std::optional<std::map<QPDFObjGen, int>> listing_pages_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_WIDGET_LOOKUP_H_
