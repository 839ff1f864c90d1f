// Field names of hide and reset-form actions.
#include "engine/form/action_fields.h"

#include <set>

#include "engine/doc/text_string.h"

namespace engine::form {

std::vector<Field*> FieldsNamedBy(QPDFObjectHandle entry, const InteractiveForm& form) {
  std::vector<QPDFObjectHandle> names;
  if (entry.isArray()) {
    names = entry.getArrayAsVector();
  } else {
    // A single entry of any kind becomes a one-element list; a non-string is then skipped below,
    // so a dictionary or null entry yields no fields.
    names.push_back(entry);
  }
  std::vector<Field*> fields;
  std::set<const Field*> seen;
  for (QPDFObjectHandle name : names) {
    if (!name.isString()) continue;
    for (Field* field : form.FieldsNamed(doc::DecodeTextString(name.getStringValue()))) {
      // The set keeps only the first sighting, so a field matched by two names, or named twice,
      // appears once at its first position.
      if (seen.insert(field).second) fields.push_back(field);
    }
  }
  return fields;
}

}  // namespace engine::form
