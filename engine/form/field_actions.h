// The two actions that change the form: hide (show or hide the widgets of named fields) and
// reset-form (fields back to their defaults), each with the repaints it asks of the host.
#ifndef ENGINE_FORM_FIELD_ACTIONS_H_
#define ENGINE_FORM_FIELD_ACTIONS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/form/form_environment.h"
#include "engine/form/host_callbacks.h"
#include "engine/form/widget_lookup.h"

namespace engine::form {

// For every widget of the fields named by T that `lookup` finds: clears the flags invisible,
// hidden and no-view, sets hidden again when H is true (its default), and asks the host to
// repaint the widget's Rect. Widgets not found keep their flags.
void RunHideAction(QPDFObjectHandle action, FormEnvironment& environment, WidgetLookup& lookup,
                   const HostCallbacks& host);

// Resets every field without Fields, else the named fields (bit 0 of Flags clear) or every
// field but the named ones (bit 0 set). Reset text fields, combo boxes and list boxes get
// their found widgets' appearances built again; those and reset check boxes and radio buttons
// have their found widgets repainted, each Rect widened by 1 when it is not empty.
void RunResetFormAction(QPDFObjectHandle action, FormEnvironment& environment, WidgetLookup& lookup,
                        const HostCallbacks& host);

}  // namespace engine::form

#endif  // ENGINE_FORM_FIELD_ACTIONS_H_
