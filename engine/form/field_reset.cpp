// Field values back to their defaults.
#include "engine/form/field_reset.h"

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/form/field_values.h"

namespace engine::form {

bool ResetField(Field& field) {
  QPDFObjectHandle dict = field.dict();
  // DV is read before V is touched, from the field or its nearest ancestor that has one.
  QPDFObjectHandle default_value = field.Inherited("/DV");
  switch (field.type()) {
    case FieldType::kPushButton:
    case FieldType::kSignature:
      return false;
    case FieldType::kTextField:
      // V and DV are compared by their ValueText results, not as objects.
      if (field.Inherited("/RV").isNull() &&
          ValueText(field.Inherited("/V")) == ValueText(default_value)) {
        return false;
      }
      break;
    case FieldType::kComboBox:
    case FieldType::kListBox:
      dict.removeKey("/I");
      break;
    default:
      break;
  }
  if (default_value.isNull()) {
    // Only the terminal dictionary changes: an ancestor's DV is copied here, and removing V here
    // leaves any ancestor's V in reach of Inherited.
    dict.removeKey("/V");
  } else {
    dict.replaceKey("/V", default_value);
  }
  if (field.type() == FieldType::kCheckBox || field.type() == FieldType::kRadioButton) {
    for (QPDFObjectHandle widget : field.widgets()) {
      // A widget is on only when its on state equals the DV name, so DV /Yes turns on the widget
      // whose on state is /Yes; a non-name DV sets every widget to /Off.
      const bool on = default_value.isName() && OnStateOf(widget) == default_value.getName();
      widget.replaceKey("/AS", QPDFObjectHandle::newName(on ? default_value.getName() : "/Off"));
    }
  }
  return true;
}

}  // namespace engine::form
