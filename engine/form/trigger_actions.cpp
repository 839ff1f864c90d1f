// Page and document actions: which entry of which dictionary runs.
#include "engine/form/trigger_actions.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/form/action_runner.h"

namespace engine::form {
namespace {

// The entry `key` of the additional-actions dictionary AA of `owner`, run when it is there.
void RunAdditionalAction(FormEnvironment& environment, QPDFObjectHandle owner,
                         const std::string& key) {
  if (!owner.isDictionary()) return;
  QPDFObjectHandle actions = owner.getKey("/AA");
  if (!actions.isDictionary()) return;
  RunAction(environment, actions.getKey(key));
}

}  // namespace

void RunPageAction(FormEnvironment& environment, const page::Page* page, int type) {
  const PageView* view = environment.ViewOf(page);
  if (!view || !environment.document()) return;
  RunAdditionalAction(environment, view->page().dict(), type == 0 ? "/O" : "/C");
}

void RunDocumentAction(FormEnvironment& environment, int type) {
  if (type != kWillCloseAction || !environment.document()) return;
  RunAdditionalAction(environment, environment.document()->qpdf().getRoot(), "/WC");
}

void RunOpenAction(FormEnvironment& environment) {
  if (!environment.info()->js_platform || !environment.document()) return;
  QPDFObjectHandle catalog = environment.document()->qpdf().getRoot();
  if (!catalog.isDictionary()) return;
  QPDFObjectHandle open = catalog.getKey("/OpenAction");
  if (open.isDictionary()) RunAction(environment, open);
}

}  // namespace engine::form
