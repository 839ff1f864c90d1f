// Backgrounds, borders and turns of built widget appearances.
#include "engine/annot/widget_frame.h"

#include <cmath>

#include "engine/annot/entries.h"
#include "engine/doc/text_string.h"

namespace engine::annot {
namespace {

AnnotationColor Gray(float level) {
  AnnotationColor color;
  color.components = 1;
  color.values[0] = level;
  return color;
}

// The darker half of a beveled border: the background at half its lightness, grey without
// a background.
AnnotationColor Darkened(const AnnotationColor& background) {
  // Only grey and RGB colours are halved; a background with any other component count, including
  // none, gets mid grey.
  if (background.components != 1 && background.components != 3) return Gray(0.5f);
  AnnotationColor color = background;
  for (int i = 0; i < color.components; ++i) color.values[i] /= 2;
  return color;
}

BorderStyle StyleOf(QPDFObjectHandle widget) {
  QPDFObjectHandle bs = widget.getKey("/BS");
  // Without a BS dictionary, or with an unknown S, the border is solid, even when Border carries a
  // dash array.
  if (!bs.isDictionary()) return BorderStyle::kSolid;
  const std::string name = NameOf(bs.getKey("/S"));
  if (name == "D") return BorderStyle::kDashed;
  if (name == "B") return BorderStyle::kBeveled;
  if (name == "I") return BorderStyle::kInset;
  if (name == "U") return BorderStyle::kUnderline;
  return BorderStyle::kSolid;
}

// MK R as 0, 90, 180 or 270; other angles count as 0.
int RotationOf(QPDFObjectHandle mk) {
  float r;
  if (!mk.isDictionary() || !ReadNumber(mk.getKey("/R"), &r)) return 0;
  // Truncates, then maps negatives into 0..359: -90 gives 270 and 450 gives 90. 45 is not a
  // quarter turn and falls back to 0.
  const int degrees = ((static_cast<int>(r) % 360) + 360) % 360;
  return degrees % 90 == 0 ? degrees : 0;
}

}  // namespace

bool WidgetFrame::Read(QPDFObjectHandle widget, WidgetFrame* frame) {
  geom::Rect rect;
  if (!ReadAnnotationRect(widget, &rect)) return false;
  QPDFObjectHandle mk = widget.getKey("/MK");
  frame->rotation_ = RotationOf(mk);
  // A quarter turn swaps the sides: a 100 by 20 rectangle with R 90 gets a 20 by 100 box, which
  // the matrix set in Finish turns back.
  const bool quarter = frame->rotation_ == 90 || frame->rotation_ == 270;
  frame->width_ = quarter ? rect.Height() : rect.Width();
  frame->height_ = quarter ? rect.Width() : rect.Height();
  if (mk.isDictionary()) {
    ReadColor(mk.getKey("/BG"), &frame->background_);
    ReadColor(mk.getKey("/BC"), &frame->border_color_);
  }
  const AnnotationBorder border = ReadBorder(widget);
  frame->style_ = StyleOf(widget);
  frame->dash_ = border.dash;
  // A border never covers more than the whole box.
  const float limit = std::min(frame->width_, frame->height_) / 2;
  // The width is capped at half the shorter side, so Border width 5 on a 10 by 4 box becomes 2. A
  // transparent BC draws no border, so its width is 0 and Inner does not inset for it.
  frame->border_width_ =
      frame->border_color_.IsTransparent() ? 0 : std::min(border.width, std::max(limit, 0.0f));
  return true;
}

geom::Rect WidgetFrame::Inner() const {
  // Beveled and inset borders add a band of the border width inside the stroke (see WriteBevel).
  // The result is empty when the insets meet: a beveled width 2 on a 6-high box gives bottom 4 and
  // top 2.
  const float inset = (style_ == BorderStyle::kBeveled || style_ == BorderStyle::kInset)
                          ? 2 * border_width_
                          : border_width_;
  return {inset, inset, width_ - inset, height_ - inset};
}

void WidgetFrame::Write(ContentWriter& writer, bool round) const {
  const geom::Rect box = this->box();
  // The background fills the whole box, or the ellipse inscribed in it, before the border is
  // stroked over its edge.
  if (!background_.IsTransparent()) {
    writer.FillColor(background_);
    if (round) {
      writer.Ellipse(box);
    } else {
      writer.Rectangle(box);
    }
    writer.Op("f");
  }
  if (border_width_ <= 0) return;
  const float half = border_width_ / 2;
  writer.StrokeColor(border_color_);
  writer.LineWidth(border_width_);
  if (style_ == BorderStyle::kUnderline) {
    writer.MoveTo({0, half});
    writer.LineTo({width_, half});
    writer.Op("S");
    return;
  }
  if (style_ == BorderStyle::kDashed && !dash_.empty()) {
    writer.Dash(dash_.data(), static_cast<int>(dash_.size()));
  }
  // The stroke is centred on a path inset by half its width, so it stays within the box.
  const geom::Rect outline{half, half, width_ - half, height_ - half};
  if (round) {
    writer.Ellipse(outline);
  } else {
    writer.Rectangle(outline);
  }
  writer.Op("S");
  // The frame is not wrapped in q and Q, so the dash goes back to solid for whatever the builder
  // strokes next, such as comb dividers.
  if (style_ == BorderStyle::kDashed) writer.Dash(nullptr, 0);
  if (round) return;
  if (style_ == BorderStyle::kBeveled) WriteBevel(writer, Gray(1), Darkened(background_));
  if (style_ == BorderStyle::kInset) WriteBevel(writer, Gray(0.5f), Gray(0.75f));
}

void WidgetFrame::WriteBevel(ContentWriter& writer, const AnnotationColor& top_left,
                             const AnnotationColor& bottom_right) const {
  // x1 and y1 are the inner edges of the stroked border. With w 1 on a 100 by 20 box, x1 is 99 and
  // y1 is 19: the light band covers x 1..2 on the left and y 18..19 on top, the dark band y 1..2
  // at the bottom and x 98..99 on the right.
  const float w = border_width_, x1 = width_ - w, y1 = height_ - w;
  // Two bands inside the outline, meeting at the top-left and bottom-right corners.
  writer.FillColor(top_left);
  writer.MoveTo({w, w});
  writer.LineTo({w, y1});
  writer.LineTo({x1, y1});
  writer.LineTo({x1 - w, y1 - w});
  writer.LineTo({2 * w, y1 - w});
  writer.LineTo({2 * w, 2 * w});
  writer.Close();
  writer.Op("f");
  writer.FillColor(bottom_right);
  writer.MoveTo({x1, y1});
  writer.LineTo({x1, w});
  writer.LineTo({w, w});
  writer.LineTo({2 * w, 2 * w});
  writer.LineTo({x1 - w, 2 * w});
  writer.LineTo({x1 - w, y1 - w});
  writer.Close();
  writer.Op("f");
}

void WidgetFrame::Finish(const ContentWriter& writer, QPDFObjectHandle fonts,
                         WidgetAppearance* out) const {
  out->content = writer.text();
  out->bbox = box();
  // Read as a b c d e f, the 90 case maps (x, y) to (-y, x), so a 20 by 100 box covers x -100..0
  // and y 0..20, the rectangle's own 100 by 20 shape.
  switch (rotation_) {
    case 90:
      out->matrix = geom::Matrix(0, 1, -1, 0, 0, 0);
      break;
    case 180:
      out->matrix = geom::Matrix(-1, 0, 0, -1, 0, 0);
      break;
    case 270:
      out->matrix = geom::Matrix(0, -1, 1, 0, 0, 0);
      break;
    default:
      out->matrix = geom::Matrix();
      break;
  }
  // A new direct dictionary whose Font entry is the builder's fonts dictionary, holding whatever
  // fonts it added, such as F1 for check marks.
  out->resources = QPDFObjectHandle::newDictionary();
  out->resources.replaceKey("/Font", fonts);
}

std::u16string ReadCaption(QPDFObjectHandle widget, const char* key) {
  QPDFObjectHandle mk = widget.getKey("/MK");
  if (!mk.isDictionary()) return std::u16string();
  QPDFObjectHandle text = mk.getKey(key);
  // A missing MK, a missing key or a value that is not a string all give an empty string.
  return text.isString() ? doc::DecodeTextString(text.getStringValue()) : std::u16string();
}

}  // namespace engine::annot
