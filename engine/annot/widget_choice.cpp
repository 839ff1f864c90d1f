// Built appearances of list boxes: the options from the top index down, one per line, the
// selected ones on a highlight.
#include <algorithm>
#include <string>

#include "engine/annot/field_text.h"
#include "engine/annot/widget_appearance.h"
#include "engine/annot/widget_frame.h"

namespace engine::annot {
namespace {

// List boxes without a font size show their options at this size.
constexpr float kAutoSize = 12;

// A fixed RGB fill for the rows of selected options, painted before any text so the option text
// stays on top of it.
AnnotationColor SelectionColor() {
  AnnotationColor color;
  color.components = 3;
  color.values[0] = 0.6f;
  color.values[1] = 0.75686f;
  color.values[2] = 0.8549f;
  return color;
}

}  // namespace

bool BuildListBoxAppearance(doc::Document& document, QPDFObjectHandle widget,
                            const FieldTextStyle& style, const ListBoxValue& value,
                            WidgetAppearance* out) {
  FramedAppearance built;
  if (!built.Begin(widget, false)) return false;
  ContentWriter& writer = built.writer;
  const geom::Rect inner = built.frame.Inner();
  // A negative TI counts as 0; a TI at or past the last option fails the next check, so only the
  // frame is drawn.
  const size_t first = static_cast<size_t>(std::max(value.top_index, 0));
  if (!inner.IsEmpty() && first < value.options.size()) {
    std::u16string shown;
    for (size_t i = first; i < value.options.size(); ++i) shown += value.options[i];
    // The font is resolved with every option from the first shown one onward, which is all the
    // text that may be drawn.
    const FieldFont field_font = ResolveFieldFont(document, style, shown, built.fonts);
    const float size = field_font.size > 0 ? field_font.size : kAutoSize;
    const float line_height = size * kFieldLineSpacing;
    const FieldFonts& text_fonts = field_font.fonts;
    // Text is padded only at the left and right; highlights use the full inner width.
    const geom::Rect area{inner.left + kFieldTextPadding, inner.bottom,
                          inner.right - kFieldTextPadding, inner.top};
    // The highlights first, then the text over them.
    writer.Op("q");
    // Clipping to the inner box cuts off a last row that reaches below it. The q and Q drop that
    // clip and the highlight colour before the text is written.
    writer.Rectangle(inner);
    writer.Op("W n");
    writer.FillColor(SelectionColor());
    float top = inner.top;
    // Rows step down from inner.top by line_height and start while their top is still above
    // inner.bottom, so the last row may be partial. Options past the end of `selected` count as
    // unselected.
    for (size_t i = first; i < value.options.size() && top > inner.bottom; ++i) {
      if (i < value.selected.size() && value.selected[i]) {
        writer.Rectangle({inner.left, top - line_height, inner.right, top});
        writer.Op("f");
      }
      top -= line_height;
    }
    writer.Op("Q");
    BeginFieldText(writer, inner, field_font.color);
    top = inner.top;
    // The same row walk as the highlights, so each option's text sits in its own highlight,
    // aligned by Q and centred vertically in its row.
    for (size_t i = first; i < value.options.size() && top > inner.bottom; ++i) {
      const FieldFonts::Runs runs = text_fonts.Encode(value.options[i]);
      const geom::Rect line{area.left, top - line_height, area.right, top};
      WriteTextAt(writer, text_fonts, runs, size,
                  AlignedX(style.quadding, text_fonts.Width(runs, size), line),
                  CenteredBaseline(size, line));
      top -= line_height;
    }
    EndFieldText(writer);
  }
  built.Finish(out);
  return true;
}

}  // namespace engine::annot
