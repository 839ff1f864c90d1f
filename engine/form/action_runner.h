// Runs an action of a form environment and the actions that follow it through Next: go-to
// and named actions reach the host's callbacks, hide and reset-form actions change the form.
#ifndef ENGINE_FORM_ACTION_RUNNER_H_
#define ENGINE_FORM_ACTION_RUNNER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/form/form_environment.h"

namespace engine::form {

// Runs `action` (a dictionary; anything else does nothing) and then its Next actions, depth
// first: a Next dictionary is one following action, a Next array one per element in order
// (an element that is not a dictionary does nothing). The run stops at once when it meets a
// dictionary it has run already, so cycles end. By kind: GoTo calls the go-to callback (also
// for a destination that does not resolve), Named the named-action callback, Hide and
// ResetForm change the form; every other kind does nothing (there is no script runtime, and
// URI and submit-form actions run only on user input, which the engine does not take).
// The environment's document must be open.
void RunAction(FormEnvironment& environment, QPDFObjectHandle action);

}  // namespace engine::form

#endif  // ENGINE_FORM_ACTION_RUNNER_H_
