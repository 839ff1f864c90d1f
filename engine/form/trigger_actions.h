// The actions a form environment runs on the host's request: a registered page's open and
// close actions, the document's will-close action and its open action.
#ifndef ENGINE_FORM_TRIGGER_ACTIONS_H_
#define ENGINE_FORM_TRIGGER_ACTIONS_H_

#include "engine/form/form_environment.h"
#include "engine/page/page.h"

namespace engine::form {

// The document action type of the will-close action (WC of the catalog's AA).
constexpr int kWillCloseAction = 16;

// Runs the open action (O of the page's AA) for type 0, the close action (C) for every other
// type. Nothing for a page that is not registered with `environment`: `page` is only
// compared with the registered pages, never read otherwise.
void RunPageAction(FormEnvironment& environment, const page::Page* page, int type);

// Runs the will-close action for kWillCloseAction; other types do nothing.
void RunDocumentAction(FormEnvironment& environment, int type);

// Runs the catalog's OpenAction when it is an action dictionary (a destination array does
// nothing) and the host's record has a JavaScript platform.
void RunOpenAction(FormEnvironment& environment);

}  // namespace engine::form

#endif  // ENGINE_FORM_TRIGGER_ACTIONS_H_
