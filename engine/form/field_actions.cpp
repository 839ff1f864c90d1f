// Hide and reset-form actions.
#include "engine/form/field_actions.h"

#include <optional>
#include <set>
#include <vector>

#include "engine/form/action_fields.h"
#include "engine/form/field_reset.h"

namespace engine::form {
namespace {

// Only these kinds get a rebuilt appearance; check boxes and radio buttons are switched through
// AS, which ResetField sets.
bool GetsNewAppearance(FieldType type) {
  return type == FieldType::kTextField || type == FieldType::kComboBox ||
         type == FieldType::kListBox;
}

// Push buttons, signatures and unknown kinds are never repainted after a reset.
bool IsRepaintedOnReset(FieldType type) {
  return GetsNewAppearance(type) || type == FieldType::kCheckBox || type == FieldType::kRadioButton;
}

// The fields a reset-form action names, in the order of the form or of the action.
std::vector<Field*> FieldsToReset(QPDFObjectHandle action, const InteractiveForm& form) {
  std::vector<Field*> fields;
  QPDFObjectHandle listed = action.getKey("/Fields");
  // No Fields entry means every field of the form, in form order; Flags is then not consulted.
  if (listed.isNull()) {
    for (const std::unique_ptr<Field>& field : form.fields()) fields.push_back(field.get());
    return fields;
  }
  std::vector<Field*> named = FieldsNamedBy(listed, form);
  QPDFObjectHandle flags = action.getKey("/Flags");
  // Only bit 0 (value 1) of Flags matters: Flags 5 makes the list an exclusion list, Flags 4 does
  // not.
  const bool exclude = flags.isInteger() && (flags.getIntValue() & 1);
  if (!exclude) return named;
  const std::set<Field*> excluded(named.begin(), named.end());
  for (const std::unique_ptr<Field>& field : form.fields()) {
    if (!excluded.count(field.get())) fields.push_back(field.get());
  }
  return fields;
}

}  // namespace

void RunHideAction(QPDFObjectHandle action, FormEnvironment& environment, WidgetLookup& lookup,
                   const HostCallbacks& host) {
  QPDFObjectHandle h = action.getKey("/H");
  // H absent or not a boolean counts as true, so the action hides unless H is false.
  const bool hide = !h.isBool() || h.getBoolValue();
  for (Field* field : FieldsNamedBy(action.getKey("/T"), environment.form())) {
    for (QPDFObjectHandle annot : field->widgets()) {
      const std::optional<LoadedWidget> found = lookup.Find(annot);
      if (!found) continue;
      // Clearing every hiding bit first makes both showing and hiding give the same result however
      // often they run; all other flag bits are kept.
      int flags = found->widget->AnnotationFlags() & ~kWidgetHiddenFlags;
      if (hide) flags |= annot::kAnnotationHidden;
      // The flags are read from the loaded widget but written to the annotation dictionary from
      // the field's widget list.
      annot.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
      host.Repaint(*found->page, found->widget->Rect());
    }
  }
}

void RunResetFormAction(QPDFObjectHandle action, FormEnvironment& environment, WidgetLookup& lookup,
                        const HostCallbacks& host) {
  InteractiveForm& form = environment.form();
  for (Field* field : FieldsToReset(action, form)) {
    // A field that ResetField leaves unchanged gets neither a new appearance nor a repaint.
    if (!ResetField(*field)) continue;
    const FieldType type = field->type();
    if (GetsNewAppearance(type)) {
      for (QPDFObjectHandle annot : field->widgets()) {
        if (std::optional<LoadedWidget> found = lookup.Find(annot)) {
          // Appearances are rebuilt for all found widgets before any of this field's widgets is
          // repainted.
          found->widget->BuildAppearance(*environment.document(), form);
        }
      }
    }
    if (!IsRepaintedOnReset(type)) continue;
    for (QPDFObjectHandle annot : field->widgets()) {
      const std::optional<LoadedWidget> found = lookup.Find(annot);
      if (!found) continue;
      geom::Rect rect = found->widget->Rect();
      // Each side moves out by one unit: {10, 20, 110, 40} becomes {9, 19, 111, 41}; an empty rect
      // is passed on as is.
      if (!rect.IsEmpty()) rect = {rect.left - 1, rect.bottom - 1, rect.right + 1, rect.top + 1};
      host.Repaint(*found->page, rect);
    }
  }
}

}  // namespace engine::form
