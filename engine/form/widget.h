// A widget annotation of a form field as a page view holds it: the annotation, its field,
// its appearance state, and the appearances built for it in memory (for both states of a
// check box or radio button), which can be built again after the field's value changes.
#ifndef ENGINE_FORM_WIDGET_H_
#define ENGINE_FORM_WIDGET_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>

#include "engine/annot/entries.h"
#include "engine/annot/widget_appearance.h"
#include "engine/doc/document.h"
#include "engine/form/field.h"
#include "engine/geom/rect.h"

namespace engine::form {

class InteractiveForm;

// The annotation flags that keep a widget from being drawn: invisible, hidden, no view.
constexpr int kWidgetHiddenFlags =
    annot::kAnnotationInvisible | annot::kAnnotationHidden | annot::kAnnotationNoView;

class Widget {
 public:
  Widget(QPDFObjectHandle annot, Field& field) : annot_(std::move(annot)), field_(&field) {}

  QPDFObjectHandle annot() const { return annot_; }
  Field& field() const { return *field_; }

  // The annotation flags (F), read at every call: actions may change them.
  int AnnotationFlags() const;
  // The annotation's Rect, normalized; an empty rectangle when it has no valid one.
  geom::Rect Rect() const;

  // The appearance state: AS when present, else for buttons the field's value V when the
  // widget has an appearance of that name, else "/Off". Empty for fields without states.
  std::string AppearanceState() const;
  // The normal appearance stream of the current state, or a null handle.
  QPDFObjectHandle NormalAppearance() const;

  // Builds the widget's appearance from the field's current value and settings (not for
  // signatures and widgets of no known kind, which keep what the file holds); replaces any
  // earlier one. A widget that cannot be built (no valid Rect) has none.
  void BuildAppearance(doc::Document& document, const InteractiveForm& form);
  // The built appearance for the current state; null when none was built.
  const annot::WidgetAppearance* BuiltAppearance() const;

 private:
  void Build(doc::Document& document, const InteractiveForm& form);

  QPDFObjectHandle annot_;
  Field* field_;
  // The appearance of text and choice fields and push buttons, and the off state of check
  // boxes and radio buttons; `built_on_` holds their on state.
  std::optional<annot::WidgetAppearance> built_;
  std::optional<annot::WidgetAppearance> built_on_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_WIDGET_H_
