// Built appearances of text fields and combo boxes: one line centred vertically, wrapped
// lines from the top, or a comb of equal cells.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/annot/field_text.h"
#include "engine/annot/text_wrap.h"
#include "engine/annot/widget_appearance.h"
#include "engine/annot/widget_frame.h"

namespace engine::annot {
namespace {

// Longest value laid out (UTF-16 units); more would not fit any field.
constexpr size_t kMaxValueLength = 20000;
// Automatically sized wrapped text takes the largest size from 12 down to 4, in half units,
// at which its lines fit the height; a single line shrinks to fit the width down to 4.
constexpr float kAutoSizeMax = 12;
constexpr float kAutoSizeMin = 4;

// The characters shown: at most MaxLen, masked for passwords, without line breaks unless
// the field is multiline.
std::u16string ShownText(const TextFieldValue& value) {
  std::u16string text = value.text.substr(0, kMaxValueLength);
  if (value.max_len > 0 && text.size() > static_cast<size_t>(value.max_len)) {
    text.resize(value.max_len);
  }
  if (value.password) text.assign(text.size(), u'*');
  if (!value.multiline) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char16_t c) { return c == u'\r' || c == u'\n'; }),
               text.end());
  }
  return text;
}

void WriteSingleLine(const FieldFont& field_font, const std::u16string& text, int quadding,
                     const geom::Rect& area, ContentWriter& writer) {
  const FieldFonts& fonts = field_font.fonts;
  const FieldFonts::Runs runs = fonts.Encode(text);
  float size = field_font.size;
  if (size <= 0) {
    size = HeightFillingSize(area);
    const float width = fonts.Width(runs, 1);
    if (width * size > area.Width()) size = std::max(area.Width() / width, kAutoSizeMin);
  }
  BeginFieldText(writer, area, field_font.color);
  WriteTextAt(writer, fonts, runs, size, AlignedX(quadding, fonts.Width(runs, size), area),
              CenteredBaseline(size, area));
  EndFieldText(writer);
}

void WriteMultiline(const FieldFont& field_font, const std::u16string& text, int quadding,
                    const geom::Rect& clip, const geom::Rect& area, ContentWriter& writer) {
  const FieldFonts& fonts = field_font.fonts;
  const AnnotationFont& font = fonts.primary();
  float size = field_font.size > 0 ? field_font.size : kAutoSizeMax;
  // Advances scale with the size: measured once, at size 1.
  const std::vector<float> unit_advances = fonts.Advances(text, 1);
  auto wrap = [&](float at_size) {
    std::vector<float> advances(unit_advances);
    for (float& advance : advances) advance *= at_size;
    return WrapLines(text, advances, area.Width());
  };
  std::vector<std::u16string> lines = wrap(size);
  while (field_font.size <= 0 && size > kAutoSizeMin &&
         font.Ascent(size) - font.Descent(size) +
                 (static_cast<float>(lines.size()) - 1) * size * kFieldLineSpacing >
             area.Height()) {
    size -= 0.5f;
    lines = wrap(size);
  }
  BeginFieldText(writer, clip, field_font.color);
  float baseline = area.top - font.Ascent(size);
  for (const std::u16string& line : lines) {
    if (baseline + font.Ascent(size) < area.bottom) break;
    const FieldFonts::Runs runs = fonts.Encode(line);
    WriteTextAt(writer, fonts, runs, size, AlignedX(quadding, fonts.Width(runs, size), area),
                baseline);
    baseline -= size * kFieldLineSpacing;
  }
  EndFieldText(writer);
}

// Each character centred in its own cell of the comb, the cells divided in the border
// colour.
void WriteComb(const WidgetFrame& frame, const FieldFont& field_font, const std::u16string& text,
               int cells, const geom::Rect& area, ContentWriter& writer) {
  const float cell = area.Width() / static_cast<float>(cells);
  // Cells narrower than a point (a huge MaxLen) get no dividers: they would fill the box.
  if (frame.border_width() > 0 && cell >= 1) {
    writer.StrokeColor(frame.border_color());
    writer.LineWidth(frame.border_width());
    const int dividers = std::min<int>(cells, static_cast<int>(kMaxValueLength));
    for (int i = 1; i < dividers; ++i) {
      const float x = area.left + cell * static_cast<float>(i);
      writer.MoveTo({x, area.bottom});
      writer.LineTo({x, area.top});
    }
    writer.Op("S");
  }
  const FieldFonts& fonts = field_font.fonts;
  float size = field_font.size;
  if (size <= 0) size = HeightFillingSize(area);
  BeginFieldText(writer, area, field_font.color);
  const float baseline = CenteredBaseline(size, area);
  for (size_t i = 0; i < text.size(); ++i) {
    const FieldFonts::Runs runs = fonts.Encode(std::u16string_view(text).substr(i, 1));
    const float x = area.left + cell * static_cast<float>(i) + (cell - fonts.Width(runs, size)) / 2;
    WriteTextAt(writer, fonts, runs, size, x, baseline);
  }
  EndFieldText(writer);
}

}  // namespace

bool BuildTextFieldAppearance(doc::Document& document, QPDFObjectHandle widget,
                              const FieldTextStyle& style, const TextFieldValue& value,
                              WidgetAppearance* out) {
  FramedAppearance built;
  if (!built.Begin(widget, false)) return false;
  ContentWriter& writer = built.writer;
  const std::u16string text = ShownText(value);
  const geom::Rect inner = built.frame.Inner();
  const bool comb = value.comb && value.max_len > 0 && !value.multiline && !value.password;
  if (!inner.IsEmpty() && (comb || !text.empty())) {
    const FieldFont field_font = ResolveFieldFont(document, style, text, built.fonts);
    if (comb) {
      WriteComb(built.frame, field_font, text, value.max_len, inner, writer);
    } else if (value.multiline) {
      const geom::Rect area{inner.left + kFieldTextPadding, inner.bottom + kFieldTextPadding,
                            inner.right - kFieldTextPadding, inner.top - kFieldTextPadding};
      WriteMultiline(field_font, text, style.quadding, inner, area, writer);
    } else {
      const geom::Rect area{inner.left + kFieldTextPadding, inner.bottom,
                            inner.right - kFieldTextPadding, inner.top};
      WriteSingleLine(field_font, text, style.quadding, area, writer);
    }
  }
  built.Finish(out);
  return true;
}

}  // namespace engine::annot
