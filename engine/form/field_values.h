// What the appearance builders need of a field, read from its entries: the text style of a
// widget (DA, DR, Q, each from the widget, the field or the form), the text of a text field
// or combo box, and a list box's options and selection.
#ifndef ENGINE_FORM_FIELD_VALUES_H_
#define ENGINE_FORM_FIELD_VALUES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/annot/widget_appearance.h"
#include "engine/form/field.h"
#include "engine/form/interactive_form.h"

namespace engine::form {

// A text string, or the text of a text stream; empty for anything else.
std::u16string ValueText(QPDFObjectHandle value);

annot::FieldTextStyle TextStyleOf(QPDFObjectHandle widget, const Field& field,
                                  const InteractiveForm& form);

// A text field's value (V as a text string or text stream) with its flags and MaxLen.
annot::TextFieldValue TextValueOf(const Field& field);

// A combo box's current choice: the display text of the option whose export value V names,
// else V itself.
std::u16string ComboTextOf(const Field& field);

// A list box's option display texts, the options selected (by I, else by V) and TI.
annot::ListBoxValue ListValueOf(const Field& field);

// The name of a button widget's on state: its first normal (else down) appearance state
// other than Off; "/Yes" when it has none.
std::string OnStateOf(QPDFObjectHandle widget);

}  // namespace engine::form

#endif  // ENGINE_FORM_FIELD_VALUES_H_
