// The fields that a hide or reset-form action names: its T or Fields entry, a text string or
// an array whose text-string elements are used, each a full field name.
#ifndef ENGINE_FORM_ACTION_FIELDS_H_
#define ENGINE_FORM_ACTION_FIELDS_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

#include "engine/form/field.h"
#include "engine/form/interactive_form.h"

namespace engine::form {

// The fields of `form` named by `entry`, each once, in the order named. Elements that are not
// text strings (annotation or field dictionaries among them) and names that match no field
// are ignored.
std::vector<Field*> FieldsNamedBy(QPDFObjectHandle entry, const InteractiveForm& form);

}  // namespace engine::form

#endif  // ENGINE_FORM_ACTION_FIELDS_H_
