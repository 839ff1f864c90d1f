// Appearances built for form field widgets that come without one (or whose form asks for new
// ones): text fields, combo and list boxes, check boxes, radio buttons and push buttons, each
// inside the widget's background and border. The caller reads the field's values; these
// builders read only the widget's own entries (Rect, MK, BS, Border) and the document's fonts.
#ifndef ENGINE_ANNOT_WIDGET_APPEARANCE_H_
#define ENGINE_ANNOT_WIDGET_APPEARANCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"

namespace engine::annot {

// An appearance as a form XObject would hold it, kept in memory only: content in the space
// of `bbox`, which `matrix` turns (MK R) before it is fitted to the widget's rectangle.
struct WidgetAppearance {
  std::string content;
  // A direct resources dictionary, owned by no document object.
  QPDFObjectHandle resources;
  geom::Rect bbox;
  geom::Matrix matrix;
};

// How a field's text is written: its DA string (field, then form), the resources its font
// is looked up in (DR) and its quadding (Q: 0 left, 1 centred, 2 right).
struct FieldTextStyle {
  std::string default_appearance;
  QPDFObjectHandle resources;
  int quadding = 0;
};

// A text field's value as shown, or a combo box's current choice.
struct TextFieldValue {
  std::u16string text;
  bool multiline = false;
  bool password = false;
  // Comb fields spread the text over `max_len` equal cells.
  bool comb = false;
  // Most characters shown; 0 for no limit.
  int max_len = 0;
};

// A list box: the options' display texts, which of them are selected, and the first one
// shown (TI).
struct ListBoxValue {
  std::vector<std::u16string> options;
  std::vector<bool> selected;
  int top_index = 0;
};

// False when the widget has no valid rectangle; the appearance is then not built.
bool BuildTextFieldAppearance(doc::Document& document, QPDFObjectHandle widget,
                              const FieldTextStyle& style, const TextFieldValue& value,
                              WidgetAppearance* out);
bool BuildListBoxAppearance(doc::Document& document, QPDFObjectHandle widget,
                            const FieldTextStyle& style, const ListBoxValue& value,
                            WidgetAppearance* out);
// The on or off appearance of a check box or radio button: its MK CA character in
// ZapfDingbats (check, circle, cross, diamond, square or star), drawn only when `on`.
bool BuildCheckAppearance(doc::Document& document, QPDFObjectHandle widget,
                          const FieldTextStyle& style, bool radio, bool on, WidgetAppearance* out);
// A push button: MK BG, the border and the MK CA caption.
bool BuildPushButtonAppearance(doc::Document& document, QPDFObjectHandle widget,
                               const FieldTextStyle& style, WidgetAppearance* out);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_WIDGET_APPEARANCE_H_
