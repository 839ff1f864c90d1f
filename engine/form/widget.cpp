// Widgets: appearance states and appearances built in memory.
#include "engine/form/widget.h"

#include "engine/annot/entries.h"
#include "engine/form/field_values.h"
#include "engine/form/interactive_form.h"

namespace engine::form {
namespace {

// Only check boxes and radio buttons have on and off appearance states, and only they get a
// second, on-state appearance built.
bool HasStates(FieldType type) {
  return type == FieldType::kCheckBox || type == FieldType::kRadioButton;
}

}  // namespace

int Widget::AnnotationFlags() const { return annot::ReadAnnotationFlags(annot_); }

geom::Rect Widget::Rect() const {
  geom::Rect rect;
  if (!annot::ReadAnnotationRect(annot_, &rect)) return geom::Rect();
  return rect;
}

std::string Widget::AppearanceState() const {
  QPDFObjectHandle state = annot().getKey("/AS");
  if (state.isName()) return state.getName();
  // Without AS, a field with no states has no state to report.
  if (!HasStates(field_->type())) return std::string();
  QPDFObjectHandle value = field_->Inherited("/V");
  // V is looked up through the field's Inherited. For a radio widget whose on state is /Yes, V
  // /Yes gives "/Yes", while V /No or a missing V gives "/Off".
  if (value.isName() && value.getName() == OnStateOf(annot_)) return value.getName();
  return "/Off";
}

QPDFObjectHandle Widget::NormalAppearance() const {
  return annot::NormalAppearance(annot_, AppearanceState());
}

void Widget::BuildAppearance(doc::Document& document, const InteractiveForm& form) {
  // Both appearances are cleared first, so a kind that builds nothing, or a failed build, leaves
  // none rather than one from an earlier value.
  built_.reset();
  built_on_.reset();
  try {
    Build(document, form);
  } catch (const std::exception&) {
    // Broken entries leave the widget with what its file holds.
    built_.reset();
    // Cleared again in case one optional was assigned before the throw, so the widget never ends
    // up with a partial pair.
    built_on_.reset();
  }
}

void Widget::Build(doc::Document& document, const InteractiveForm& form) {
  const annot::FieldTextStyle style = TextStyleOf(annot_, *field_, form);
  annot::WidgetAppearance appearance, on;
  bool built = false, built_on = false;
  switch (field_->type()) {
    case FieldType::kTextField:
      built = annot::BuildTextFieldAppearance(document, annot_, style, TextValueOf(*field_),
                                              &appearance);
      break;
    case FieldType::kComboBox: {
      annot::TextFieldValue value;
      value.text = ComboTextOf(*field_);
      built = annot::BuildTextFieldAppearance(document, annot_, style, value, &appearance);
      break;
    }
    case FieldType::kListBox:
      built =
          annot::BuildListBoxAppearance(document, annot_, style, ListValueOf(*field_), &appearance);
      break;
    case FieldType::kPushButton:
      built = annot::BuildPushButtonAppearance(document, annot_, style, &appearance);
      break;
    case FieldType::kCheckBox:
    case FieldType::kRadioButton: {
      const bool radio = field_->type() == FieldType::kRadioButton;
      // The off and on appearances are built separately, false then true, into `appearance` and
      // `on`.
      built = annot::BuildCheckAppearance(document, annot_, style, radio, false, &appearance);
      built_on = annot::BuildCheckAppearance(document, annot_, style, radio, true, &on);
      break;
    }
    case FieldType::kSignature:
    case FieldType::kUnknown:
      break;
  }
  // Each optional is filled only when its build reports success, so a false result leaves
  // BuiltAppearance with nothing for that state.
  if (built) built_ = std::move(appearance);
  if (built_on) built_on_ = std::move(on);
}

const annot::WidgetAppearance* Widget::BuiltAppearance() const {
  if (HasStates(field_->type()) && built_on_) {
    const std::string state = AppearanceState();
    // Any non-empty state other than /Off picks the on appearance: AS /Yes gives built_on_, while
    // AS /Off gives built_. When no on appearance was built, built_ is used for every state.
    if (!state.empty() && state != "/Off") return &*built_on_;
  }
  return built_ ? &*built_ : nullptr;
}

}  // namespace engine::form
