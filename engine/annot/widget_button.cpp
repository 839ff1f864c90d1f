// Built appearances of buttons: check boxes and radio buttons with their ZapfDingbats mark,
// push buttons with their caption.
#include <algorithm>
#include <string>

#include "engine/annot/field_text.h"
#include "engine/annot/widget_appearance.h"
#include "engine/annot/widget_frame.h"

namespace engine::annot {
namespace {

// The ZapfDingbats characters of the marks: checks (light and heavy), circle, cross,
// diamond, square, star.
constexpr char kCheck = '3';
constexpr char kCircle = 'l';
constexpr bool IsMark(char c) {
  return c == kCheck || c == '4' || c == kCircle || c == '8' || c == 'u' || c == 'n' || c == 'H';
}
// An automatically sized mark is 70% as high as the inner box and at most 80% as wide.
constexpr float kMarkHeightFill = 0.7f;
constexpr float kMarkWidthFill = 0.8f;
// The marks' height and the middle of their height above the baseline, in font sizes.
constexpr float kDingbatHeight = 0.72f;
constexpr float kDingbatMiddle = 0.346f;
// Push button captions without a font size fill the height, up to this size.
constexpr float kCaptionAutoSizeMax = 12;

QPDFObjectHandle ZapfDingbatsDictionary() {
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
  dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/ZapfDingbats"));
  return dict;
}

// The mark MK CA asks for: its first character when that is one of the marks, otherwise the
// light check for check boxes and the circle for radio buttons.
char MarkOf(QPDFObjectHandle widget, bool radio) {
  const std::u16string caption = ReadCaption(widget, "/CA");
  if (!caption.empty() && caption[0] < 0x80 && IsMark(static_cast<char>(caption[0]))) {
    return static_cast<char>(caption[0]);
  }
  return radio ? kCircle : kCheck;
}

void WriteMark(doc::Document& document, char mark, const FieldFont& field_font,
               const geom::Rect& inner, QPDFObjectHandle fonts, ContentWriter& writer) {
  const geom::Point middle{(inner.left + inner.right) / 2, (inner.bottom + inner.top) / 2};
  if (mark == kCircle) {
    // A dot, drawn as a path so that it is round at every size.
    writer.FillColor(field_font.color);
    writer.Circle(middle, std::min(inner.Width(), inner.Height()) / 4);
    writer.Op("f");
    return;
  }
  const AnnotationFont dingbats =
      AnnotationFont::FromDictionary(document, ZapfDingbatsDictionary());
  fonts.replaceKey("/F1", dingbats.Dictionary());
  const std::string code(1, mark);
  const float advance = std::max(dingbats.Width(code, 1), 0.1f);
  float size = field_font.size;
  if (size <= 0) {
    size = std::min(kMarkHeightFill * inner.Height() / kDingbatHeight,
                    kMarkWidthFill * inner.Width() / advance);
  }
  writer.Op("q");
  writer.Op("BT");
  writer.Op("/F1").Number(size).Op("Tf");
  writer.FillColor(field_font.color);
  writer.Number(1).Number(0).Number(0).Number(1);
  writer.Number(middle.x - advance * size / 2).Number(middle.y - kDingbatMiddle * size).Op("Tm");
  writer.Op(LiteralString(code) + " Tj");
  writer.Op("ET");
  writer.Op("Q");
}

}  // namespace

bool BuildCheckAppearance(doc::Document& document, QPDFObjectHandle widget,
                          const FieldTextStyle& style, bool radio, bool on, WidgetAppearance* out) {
  const char mark = MarkOf(widget, radio);
  FramedAppearance built;
  if (!built.Begin(widget, radio && mark == kCircle)) return false;
  ContentWriter& writer = built.writer;
  const geom::Rect inner = built.frame.Inner();
  if (on && !inner.IsEmpty()) {
    const FieldFont field_font = ResolveFieldFont(document, style, u"", built.fonts);
    WriteMark(document, mark, field_font, inner, built.fonts, writer);
  }
  built.Finish(out);
  return true;
}

bool BuildPushButtonAppearance(doc::Document& document, QPDFObjectHandle widget,
                               const FieldTextStyle& style, WidgetAppearance* out) {
  FramedAppearance built;
  if (!built.Begin(widget, false)) return false;
  ContentWriter& writer = built.writer;
  const std::u16string caption = ReadCaption(widget, "/CA");
  const geom::Rect inner = built.frame.Inner();
  if (!caption.empty() && !inner.IsEmpty()) {
    const FieldFont field_font = ResolveFieldFont(document, style, caption, built.fonts);
    const FieldFonts& text_fonts = field_font.fonts;
    const FieldFonts::Runs runs = text_fonts.Encode(caption);
    float size = field_font.size;
    if (size <= 0) {
      size = std::min(HeightFillingSize(inner), kCaptionAutoSizeMax);
      const float width = text_fonts.Width(runs, 1);
      if (width * size > inner.Width() && width > 0) size = inner.Width() / width;
    }
    BeginFieldText(writer, inner, field_font.color);
    WriteTextAt(writer, text_fonts, runs, size, AlignedX(1, text_fonts.Width(runs, size), inner),
                CenteredBaseline(size, inner));
    EndFieldText(writer);
  }
  built.Finish(out);
  return true;
}

}  // namespace engine::annot
