// The frame of a form widget's built appearance: its box and turn (MK R), its background
// (MK BG) and its border (MK BC, with the width and style of BS or Border: solid, dashed,
// beveled, inset or underline).
#ifndef ENGINE_ANNOT_WIDGET_FRAME_H_
#define ENGINE_ANNOT_WIDGET_FRAME_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "engine/annot/content_writer.h"
#include "engine/annot/widget_appearance.h"
#include "engine/geom/rect.h"

namespace engine::annot {

enum class BorderStyle { kSolid, kDashed, kBeveled, kInset, kUnderline };

class WidgetFrame {
 public:
  // False when the widget has no valid rectangle.
  static bool Read(QPDFObjectHandle widget, WidgetFrame* frame);

  // The appearance box: the rectangle's size, width and height exchanged when MK R turns it
  // by a quarter.
  geom::Rect box() const { return {0, 0, width_, height_}; }
  // The area inside the border: twice its width in for beveled and inset borders.
  geom::Rect Inner() const;
  // The border colour and width; transparent or 0 when no border is drawn.
  const AnnotationColor& border_color() const { return border_color_; }
  float border_width() const { return border_width_; }
  const AnnotationColor& background() const { return background_; }

  // Writes the background and the border, as a circle inscribed in the box with `round`.
  void Write(ContentWriter& writer, bool round) const;

  // Completes `out`: the box, the turn, `writer`'s content and the fonts in `fonts`.
  void Finish(const ContentWriter& writer, QPDFObjectHandle fonts, WidgetAppearance* out) const;

 private:
  void WriteBevel(ContentWriter& writer, const AnnotationColor& top_left,
                  const AnnotationColor& bottom_right) const;

  float width_ = 0, height_ = 0;
  int rotation_ = 0;
  AnnotationColor background_;
  AnnotationColor border_color_;
  float border_width_ = 0;
  BorderStyle style_ = BorderStyle::kSolid;
  std::vector<float> dash_;
};

// A widget appearance being built: its frame, written first, and the content and fonts that
// the builder adds.
struct FramedAppearance {
  WidgetFrame frame;
  ContentWriter writer;
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();

  // Reads the widget's frame and writes it (round with `round`); false when the widget has
  // no valid rectangle.
  bool Begin(QPDFObjectHandle widget, bool round) {
    if (!WidgetFrame::Read(widget, &frame)) return false;
    frame.Write(writer, round);
    return true;
  }
  void Finish(WidgetAppearance* out) const { frame.Finish(writer, fonts, out); }
};

// The text of an MK entry (CA, RC): a text string decoded to UTF-16, empty when absent.
std::u16string ReadCaption(QPDFObjectHandle widget, const char* key);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_WIDGET_FRAME_H_
