// FreeText appearances: default appearance strings, line wrapping and text placement.
#include "engine/annot/free_text.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/annot/entries.h"
#include "engine/annot/line_endings.h"
#include "engine/doc/text_string.h"

namespace engine::annot {
namespace {

// Longest Contents laid out (UTF-16 units) and most lines written.
constexpr size_t kMaxTextLength = 20000;
constexpr size_t kMaxLines = 2000;
// Automatically sized text (size 0) takes the largest size from 12 down to 4, in half
// units, at which its lines fit the height. The line spacing is a share of the size.
constexpr float kAutoFontSizeMax = 12;
constexpr float kAutoFontSizeMin = 4;
constexpr float kLineSpacing = 1.15f;

std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) &&
           text[j] != '/') {
      ++j;
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

bool TokenNumber(const std::string& token, float* value) {
  char* end = nullptr;
  const float v = std::strtof(token.c_str(), &end);
  if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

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

bool ParseDefaultAppearance(const std::string& da, DefaultAppearance* appearance) {
  const std::vector<std::string> tokens = Tokens(da);
  bool has_font = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& op = tokens[i];
    if (op == "Tf" && i >= 2 && tokens[i - 2].size() > 1 && tokens[i - 2][0] == '/') {
      float size;
      if (!TokenNumber(tokens[i - 1], &size) || size < 0) continue;
      appearance->font_name = tokens[i - 2].substr(1);
      appearance->font_size = size;
      has_font = true;
      continue;
    }
    const int components = op == "g" ? 1 : op == "rg" ? 3 : op == "k" ? 4 : 0;
    if (components == 0 || i < static_cast<size_t>(components)) continue;
    AnnotationColor color;
    color.components = components;
    bool valid = true;
    for (int c = 0; c < components; ++c) {
      valid = valid && TokenNumber(tokens[i - components + c], &color.values[c]);
      color.values[c] = std::clamp(color.values[c], 0.0f, 1.0f);
    }
    if (valid) appearance->color = color;
  }
  return has_font;
}

std::vector<std::string> WrapText(const std::u16string& text, const AnnotationFont& font,
                                  float size, float width) {
  // Advances per character, so that measuring stays linear in the text's length.
  std::vector<float> advances(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    advances[i] = font.Width(font.Encode(text.substr(i, 1)), size);
  }
  std::vector<std::string> lines;
  // Emits text[from, to) without its trailing spaces.
  auto emit = [&](size_t from, size_t to) {
    while (to > from && text[to - 1] == u' ') --to;
    lines.push_back(font.Encode(text.substr(from, to - from)));
  };
  size_t start = 0;
  while (lines.size() < kMaxLines) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    // Words (each with the spaces after it) are taken while they fit; a word wider than a
    // line is split between characters.
    size_t line_start = start, i = start;
    float line_width = 0;
    while (i < end && lines.size() < kMaxLines) {
      size_t word_end = i;
      float word_width = 0;
      while (word_end < end && text[word_end] != u' ') word_width += advances[word_end++];
      float spaces_width = 0;
      while (word_end < end && text[word_end] == u' ') spaces_width += advances[word_end++];
      if (line_width + word_width <= width) {
        line_width += word_width + spaces_width;
        i = word_end;
        continue;
      }
      if (i > line_start) {
        emit(line_start, i);
        line_start = i;
        line_width = 0;
        continue;
      }
      size_t fit = i + 1;
      float fit_width = advances[i];
      while (fit < word_end && fit_width + advances[fit] <= width) fit_width += advances[fit++];
      emit(i, fit);
      line_start = i = fit;
    }
    if (line_start < end || start == end) emit(line_start, end);
    if (end >= text.size()) break;
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  return lines;
}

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
