// Note, caret and stamp appearances.
#include "engine/annot/icons.h"

#include <algorithm>
#include <string>

#include "engine/annot/annotation_font.h"
#include "engine/annot/entries.h"

namespace engine::annot {
namespace {

// Longest stamp label written.
constexpr size_t kMaxStampLabel = 64;

// A stamp name such as "NotApproved" as words: "NOT APPROVED".
std::string StampLabel(const std::string& name) {
  // The kMaxStampLabel check comes before a character is added. A space plus a letter can
  // therefore push the label one character past the limit.
  std::string label;
  for (size_t i = 0; i < name.size() && label.size() < kMaxStampLabel; ++i) {
    const char c = name[i];
    // A space goes in at each lowercase-to-uppercase step: "NotApproved" gives "Not" then "
    // Approved".
    if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') label += ' ';
    // Only printable ASCII is kept, with lowercase raised to uppercase. Skipped bytes still count
    // as the previous character for the check above.
    if (c >= 0x20 && c < 0x7F) label += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return label;
}

}  // namespace

bool WriteNoteIcon(QPDFObjectHandle annot, const geom::Rect& rect, ContentWriter& writer) {
  // An empty C array reads as transparent, not as the fallback, so the next line turns that into
  // yellow too. A note icon is never invisible.
  AnnotationColor color = ReadColorOr(annot.getKey("/C"), YellowColor());
  if (color.IsTransparent()) color = YellowColor();
  // Icon space: 20 by 20 units from the lower left of the icon.
  const float x = rect.left, y = rect.top - 20;
  // The icon always occupies 20 by 20 units from the rectangle's upper left corner, whatever the
  // rectangle's size.
  auto at = [x, y](float ix, float iy) { return geom::Point{x + ix, y + iy}; };
  writer.FillColor(color);
  // The outline is dark gray and the body is filled in the annotation's colour. Round joins and
  // caps keep the corners of the small strokes soft.
  writer.Op("0.25 G");
  writer.LineWidth(1);
  writer.Op("1 j 1 J");
  const std::string name = NameOf(annot.getKey("/Name"));
  if (name == "Note" || name == "NewParagraph" || name == "Paragraph") {
    // A sheet with its upper right corner folded.
    writer.MoveTo(at(3, 1));
    writer.LineTo(at(17, 1));
    writer.LineTo(at(17, 14));
    writer.LineTo(at(12, 19));
    writer.LineTo(at(3, 19));
    writer.Close();
    // B fills the sheet in the note colour and strokes its outline.
    writer.Op("B");
    writer.MoveTo(at(12, 19));
    writer.LineTo(at(12, 14));
    writer.LineTo(at(17, 14));
    writer.Op("S");
    if (name == "Note") {
      for (float line_y : {11.0f, 8.0f, 5.0f}) {
        writer.MoveTo(at(6, line_y));
        writer.LineTo(at(14, line_y));
      }
      writer.Op("S");
    } else {
      // A pilcrow: a filled bowl and two stems.
      writer.Op("0.25 g");
      writer.Circle(at(7.5f, 11), 2.5f);
      writer.Op("f");
      writer.MoveTo(at(10, 13.5f));
      writer.LineTo(at(10, 4));
      writer.MoveTo(at(12.5f, 13.5f));
      writer.LineTo(at(12.5f, 4));
      writer.MoveTo(at(7.5f, 13.5f));
      writer.LineTo(at(13.5f, 13.5f));
      writer.Op("S");
    }
    return true;
  }
  // These three names share a filled circle. The thicker line width set after it applies only to
  // the symbol drawn inside.
  if (name == "Help" || name == "Key" || name == "Insert") {
    writer.Circle(at(10, 10), 9);
    writer.Op("B");
    writer.LineWidth(2);
    if (name == "Help") {
      // A question mark: a hook and a dot.
      writer.MoveTo(at(7, 13));
      writer.CurveTo(at(7, 17), at(13, 17), at(13, 13));
      writer.CurveTo(at(13, 10.5f), at(10, 11), at(10, 8));
      writer.Op("S");
      writer.Op("0.25 g");
      writer.Circle(at(10, 4.5f), 1.2f);
      writer.Op("f");
    } else if (name == "Key") {
      // A ring and a toothed shaft.
      writer.Circle(at(7, 13), 2.5f);
      writer.MoveTo(at(9, 11));
      writer.LineTo(at(15, 5));
      writer.MoveTo(at(13, 7));
      writer.LineTo(at(15, 9));
      writer.MoveTo(at(11, 9));
      writer.LineTo(at(12.5f, 10.5f));
      writer.Op("S");
    } else {
      // An insertion caret.
      writer.MoveTo(at(5, 6));
      writer.LineTo(at(10, 15));
      writer.LineTo(at(15, 6));
      writer.Op("S");
    }
    return true;
  }
  // A speech bubble (Comment and unknown names): a body with a tail at its lower left.
  writer.MoveTo(at(1, 19));
  writer.LineTo(at(19, 19));
  writer.LineTo(at(19, 6));
  writer.LineTo(at(10, 6));
  writer.LineTo(at(5, 1));
  writer.LineTo(at(5, 6));
  writer.LineTo(at(1, 6));
  writer.Close();
  writer.Op("B");
  for (float line_y : {14.5f, 11.0f, 7.5f}) {
    writer.MoveTo(at(4, line_y));
    writer.LineTo(at(16, line_y));
  }
  writer.Op("S");
  return true;
}

bool WriteCaret(QPDFObjectHandle annot, const geom::Rect& rect, ContentWriter& writer) {
  const AnnotationColor color = ReadColorOr(annot.getKey("/C"), BlackColor());
  // A C entry that is an empty array means no colour, so no caret is drawn and false is returned.
  if (color.IsTransparent()) return false;
  const geom::Rect box = ApplyRectDifferences(annot, rect);
  const float cx = (box.left + box.right) / 2, h = box.Height(), w = box.Width();
  writer.FillColor(color);
  writer.MoveTo({box.left, box.bottom});
  // Two curves from the bottom corners meet at the top centre. Their control points 5% of the
  // width from the centre pull the sides into a narrow peak.
  writer.CurveTo({cx - w * 0.05f, box.bottom}, {cx, box.top - h * 0.5f}, {cx, box.top});
  writer.CurveTo({cx, box.top - h * 0.5f}, {cx + w * 0.05f, box.bottom}, {box.right, box.bottom});
  writer.Close();
  writer.Op("f");
  return true;
}

bool WriteStamp(doc::Document& document, QPDFObjectHandle annot, const geom::Rect& rect,
                QPDFObjectHandle fonts, ContentWriter& writer) {
  std::string name = NameOf(annot.getKey("/Name"));
  // A stamp without a Name is labelled as Draft.
  if (name.empty()) name = "Draft";
  const std::string label = StampLabel(name);
  const AnnotationFont font(document, "Helvetica-Bold");
  fonts.replaceKey("/F0", font.Dictionary());

  // The border is a tenth of the smaller side, at most 3. A 200 by 50 rectangle gets 3, a 20 by 20
  // one gets 2.
  const float border = std::min(3.0f, std::min(rect.Width(), rect.Height()) / 10);
  const geom::Rect box{rect.left + border, rect.bottom + border, rect.right - border,
                       rect.top - border};
  // Since the border is at most a tenth of each side, the box is empty only when the rectangle
  // itself is.
  if (box.IsEmpty()) return false;
  writer.Op("0.75 0.1 0.1 RG 0.75 0.1 0.1 rg");
  writer.LineWidth(border);
  // The corner radius is a sixth of the box's smaller side. Control points r × 0.4477 from each
  // corner give the usual cubic approximation of a quarter circle (1 − 0.5523).
  const float r = std::min(box.Width(), box.Height()) / 6;
  const float k = r * 0.4477f;
  writer.MoveTo({box.left + r, box.bottom});
  writer.LineTo({box.right - r, box.bottom});
  writer.CurveTo({box.right - k, box.bottom}, {box.right, box.bottom + k},
                 {box.right, box.bottom + r});
  writer.LineTo({box.right, box.top - r});
  writer.CurveTo({box.right, box.top - k}, {box.right - k, box.top}, {box.right - r, box.top});
  writer.LineTo({box.left + r, box.top});
  writer.CurveTo({box.left + k, box.top}, {box.left, box.top - k}, {box.left, box.top - r});
  writer.LineTo({box.left, box.bottom + r});
  writer.CurveTo({box.left, box.bottom + k}, {box.left + k, box.bottom},
                 {box.left + r, box.bottom});
  writer.Close();
  writer.Op("S");

  // The label as large as fits in the box's inner part.
  const float unit_width = font.Width(label, 1);
  // The negated comparison also catches NaN. An empty label leaves the frame drawn with no text
  // and still returns true.
  if (!(unit_width > 0)) return true;
  // For a 100 by 30 box and a label 5 units wide at size 1: min(30 × 0.6, 100 × 0.85 / 5) =
  // min(18, 17) = 17.
  const float size = std::min(box.Height() * 0.6f, box.Width() * 0.85f / unit_width);
  if (!(size > 0)) return true;
  const float x = (box.left + box.right) / 2 - font.Width(label, size) / 2;
  // The baseline is placed so that the midpoint of Ascent and Descent lands on the box's middle
  // line.
  const float y = (box.bottom + box.top) / 2 - (font.Ascent(size) + font.Descent(size)) / 2;
  writer.Op("BT");
  writer.Op("/F0").Number(size).Op("Tf");
  // Right after BT the text matrix is the identity, so this Td moves to (x, y) in the form's own
  // coordinates.
  writer.Number(x).Number(y).Op("Td");
  writer.Op(LiteralString(label) + " Tj");
  writer.Op("ET");
  return true;
}

}  // namespace engine::annot
