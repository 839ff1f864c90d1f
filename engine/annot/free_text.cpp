// FreeText appearances: border, interior, callout and the text placed in the rectangle.
#include "engine/annot/free_text.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>

#include "engine/annot/default_appearance.h"
#include "engine/annot/entries.h"
#include "engine/annot/line_endings.h"
#include "engine/annot/text_wrap.h"
#include "engine/doc/text_string.h"

namespace engine::annot {
namespace {

// Longest Contents laid out (UTF-16 units).
constexpr size_t kMaxTextLength = 20000;
// Automatically sized text (size 0) takes the largest size from 12 down to 4, in half
// units, at which its lines fit the height. The line spacing is a share of the size.
constexpr float kAutoFontSizeMax = 12;
constexpr float kAutoFontSizeMin = 4;
constexpr float kLineSpacing = 1.15f;

// The standard font name for the DA's font resource: the BaseFont of that resource in the
// document's AcroForm DR fonts when there is one, the resource name itself otherwise.
std::string BaseFontFor(doc::Document& document, const std::string& font_name) {
  try {
    QPDFObjectHandle font = document.qpdf()
                                .getRoot()
                                .getKey("/AcroForm")
                                .getKey("/DR")
                                .getKey("/Font")
                                .getKey("/" + font_name);
    const std::string base_font = NameOf(font.getKey("/BaseFont"));
    if (!base_font.empty()) return base_font;
  } catch (const std::exception&) {
  }
  return font_name;
}

// The callout line from the text box to the point it annotates: CL holds two or three
// points, the first at the annotated point, where the LE ending goes.
// False when there is none.
bool WriteCallout(QPDFObjectHandle annot, const AnnotationColor& color, float width,
                  ContentWriter& writer) {
  const std::string intent = NameOf(annot.getKey("/IT"));
  if (!intent.empty() && intent != "FreeTextCallout") return false;
  std::vector<float> cl;
  if (!ReadNumberArray(annot.getKey("/CL"), 6, &cl) || (cl.size() != 4 && cl.size() != 6)) {
    return false;
  }
  std::vector<geom::Point> points;
  for (size_t i = 0; i < cl.size(); i += 2) points.push_back({cl[i], cl[i + 1]});
  writer.StrokeColor(color);
  writer.FillColor(color);
  writer.LineWidth(width);
  writer.Dash(nullptr, 0);
  writer.MoveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) writer.LineTo(points[i]);
  writer.Op("S");
  QPDFObjectHandle ending = annot.getKey("/LE");
  if (ending.isArray() && ending.getArrayNItems() > 0) ending = ending.getArrayItem(0);
  WriteLineEnding(writer, LineEndingFromName(NameOf(ending)), points[0],
                  DirectionBetween(points[1], points[0]), width, true);
  return true;
}

}  // namespace

bool WriteFreeText(doc::Document& document, QPDFObjectHandle annot, const geom::Rect& rect,
                   QPDFObjectHandle fonts, ContentWriter& writer) {
  QPDFObjectHandle da_string = annot.getKey("/DA");
  DefaultAppearance da;
  if (da_string.isString()) ParseDefaultAppearance(da_string.getStringValue(), &da);
  if (da.font_name.empty()) da.font_name = "Helvetica";
  if (da.color.IsTransparent()) da.color.components = 1;

  const geom::Rect inner = ApplyRectDifferences(annot, rect);
  AnnotationColor border_color;
  const AnnotationBorder border = ReadBorder(annot);
  const bool has_border = ReadColor(annot.getKey("/C"), &border_color) &&
                          !border_color.IsTransparent() && border.width > 0;
  const float border_width = has_border ? border.width : 0;
  // The interior colour (IC, PDF 2.0) fills the rectangle.
  AnnotationColor interior;
  if (ReadColor(annot.getKey("/IC"), &interior) && !interior.IsTransparent()) {
    writer.FillColor(interior);
    writer.Rectangle(inner);
    writer.Op("f");
  }
  if (has_border) {
    writer.StrokeColor(border_color);
    writer.LineWidth(border_width);
    if (!border.dash.empty()) {
      writer.Dash(border.dash.data(), static_cast<int>(border.dash.size()));
    }
    writer.Rectangle({inner.left + border_width / 2, inner.bottom + border_width / 2,
                      inner.right - border_width / 2, inner.top - border_width / 2});
    writer.Op("S");
  }
  AnnotationColor callout_color = border_color;
  if (callout_color.IsTransparent()) callout_color.components = 1;
  const bool has_callout =
      WriteCallout(annot, callout_color, border.width > 0 ? border.width : 1, writer);

  QPDFObjectHandle contents = annot.getKey("/Contents");
  if (!contents.isString()) return has_border || has_callout || !interior.IsTransparent();
  std::u16string text = doc::DecodeTextString(contents.getStringValue());
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);

  // Text is clipped to the inside of the border and keeps a border width's distance from it
  // (none without a border: the first line's ascent touches the top of the rectangle).
  const geom::Rect clip{inner.left + border_width, inner.bottom + border_width,
                        inner.right - border_width, inner.top - border_width};
  const geom::Rect area{clip.left + border_width, clip.bottom + border_width,
                        clip.right - border_width, clip.top - border_width};
  if (area.IsEmpty()) return has_border || has_callout || !interior.IsTransparent();
  const AnnotationFont font(document, BaseFontFor(document, da.font_name));
  fonts.replaceKey("/F0", font.Dictionary());
  float size = da.font_size > 0 ? da.font_size : kAutoFontSizeMax;
  std::vector<std::string> lines = WrapText(text, font, size, area.Width());
  while (da.font_size <= 0 && size > kAutoFontSizeMin &&
         font.Ascent(size) - font.Descent(size) +
                 (static_cast<float>(lines.size()) - 1) * size * kLineSpacing >
             area.Height()) {
    size -= 0.5f;
    lines = WrapText(text, font, size, area.Width());
  }

  int alignment = 0;
  QPDFObjectHandle q = annot.getKey("/Q");
  if (q.isInteger() && q.getIntValue() >= 0 && q.getIntValue() <= 2) {
    alignment = static_cast<int>(q.getIntValue());
  }
  writer.Op("q");
  writer.Rectangle(clip);
  writer.Op("W n");
  writer.Op("BT");
  writer.Op("/F0").Number(size).Op("Tf");
  writer.FillColor(da.color);
  float baseline = area.top - font.Ascent(size);
  for (const std::string& line : lines) {
    if (baseline + font.Ascent(size) < area.bottom) break;
    float x = area.left;
    if (alignment != 0) {
      const float slack = area.Width() - font.Width(line, size);
      x += alignment == 1 ? slack / 2 : slack;
    }
    writer.Number(1).Number(0).Number(0).Number(1).Number(x).Number(baseline).Op("Tm");
    writer.Op(LiteralString(line) + " Tj");
    baseline -= size * kLineSpacing;
  }
  writer.Op("ET");
  writer.Op("Q");
  return true;
}

}  // namespace engine::annot
