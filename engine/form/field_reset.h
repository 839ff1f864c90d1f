// Returning a field to its default value, as a reset-form action does (ISO 32000-2, 12.7.6.3).
#ifndef ENGINE_FORM_FIELD_RESET_H_
#define ENGINE_FORM_FIELD_RESET_H_

#include "engine/form/field.h"

namespace engine::form {

// Sets the field's V to its (inherited) DV, or removes V when there is no DV; a list box or
// combo box also loses its selected indices (I), and the widgets of a check box or radio
// button take the state the new value names (else Off). Push buttons and signatures hold no
// value to restore, and a text field whose value already equals its default and that has no
// RV is left alone: for these the result is false and nothing changes. Changes stay in memory.
bool ResetField(Field& field);

}  // namespace engine::form

#endif  // ENGINE_FORM_FIELD_RESET_H_
