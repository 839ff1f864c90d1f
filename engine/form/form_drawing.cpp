// Form field drawing.
#include "engine/form/form_drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "engine/annot/content_writer.h"
#include "engine/annot/entries.h"
#include "engine/page/content_parser.h"
#include "engine/render/appearance_drawing.h"
#include "engine/render/bitmap_canvas.h"
#include "engine/render/optional_content.h"
#include "engine/render/page_renderer.h"
#include "engine/render/render_options.h"
#include "engine/render/render_page.h"

namespace engine::form {
namespace {

constexpr int kPopupsFlag = 0x01;
constexpr int kRedFirstFlag = 0x10;
// Permission bits under which fields are highlighted: modify, annotate, fill in forms.
constexpr uint32_t kHighlightPermissions = 0x08 | 0x20 | 0x100;
// The outline of a check box or radio button without an appearance: opaque 0xAAAAAA.
constexpr float kOutlineGray = 170.0f / 255;

// One canvas and renderer serve every pop-up and widget drawn in a call; canvas_ is declared
// before renderer_ because members are initialised in declaration order and the renderer is built
// on the canvas.
class FieldPainter {
 public:
  FieldPainter(page::Page& page, render::Bitmap& bitmap, const render::PagePlacement& placement,
               bool red_first)
      : page_(page),
        bitmap_(bitmap),
        placement_(placement),
        red_first_(red_first),
        canvas_(bitmap, red_first, false),
        renderer_(page.document(), &page, canvas_, placement.page_to_device,
                  render::ClipRegion(placement.clip), Options(red_first)) {
    renderer_.set_optional_content(
        std::make_shared<render::OptionalContent>(page.document(), false));
  }

  bool Visible(QPDFObjectHandle annot) {
    // Without optional content every annotation counts as visible.
    return !renderer_.optional_content() ||
           renderer_.optional_content()->IsVisible(annot.getKey("/OC"));
  }

  // The annotation's normal appearance stream (of `stream`, the state's one).
  bool DrawStream(QPDFObjectHandle annot, QPDFObjectHandle stream) {
    geom::Rect rect;
    render::Appearance appearance;
    // Returns false and draws nothing when the rectangle cannot be read or the stream gives no
    // appearance; DrawField then may draw an outline instead.
    return annot::ReadAnnotationRect(annot, &rect) &&
           render::StreamAppearance(stream, &appearance) && Draw(rect, appearance);
  }

  bool DrawBuilt(QPDFObjectHandle annot, const annot::WidgetAppearance& built) {
    geom::Rect rect;
    if (!annot::ReadAnnotationRect(annot, &rect)) return false;
    render::Appearance appearance;
    appearance.content = built.content;
    appearance.resources = built.resources;
    appearance.bbox = built.bbox;
    appearance.matrix = built.matrix;
    return Draw(rect, appearance);
  }

  void DrawOutline(QPDFObjectHandle annot) {
    geom::Rect rect;
    if (!annot::ReadAnnotationRect(annot, &rect)) return;
    annot::ContentWriter writer;
    annot::AnnotationColor gray;
    gray.components = 1;
    gray.values[0] = kOutlineGray;
    writer.StrokeColor(gray);
    writer.LineWidth(1);
    // The rectangle is inset by half the line width so the 1-unit stroke stays inside it: for Rect
    // [0 0 20 20] the path runs from 0.5 to 19.5.
    writer.Rectangle({rect.left + 0.5f, rect.bottom + 0.5f, rect.right - 0.5f, rect.top - 0.5f});
    writer.Op("S");
    page::ContentContext context;
    context.area = rect;
    context.nesting = 1;
    const page::ParsedContent parsed =
        page::ParseContentBytes(page_.document(), writer.text(), context);
    // No resources and the identity matrix are passed because the outline's coordinates are
    // already in page space.
    renderer_.Draw(parsed.objects, QPDFObjectHandle(), geom::Matrix());
    // The outline's objects are freed once drawn, as each appearance's are.
    renderer_.ForgetDrawnObjects();
  }

  // Puts `color` (0xAARRGGBB) over the widget's rectangle in device pixels.
  void Highlight(QPDFObjectHandle annot, uint32_t color) {
    geom::Rect rect;
    if (!annot::ReadAnnotationRect(annot, &rect)) return;
    const geom::Rect device = rect.Transform(placement_.page_to_device);
    // Edges are truncated, not rounded (a device edge at 10.9 becomes 10), then cut to the
    // placement clip.
    const geom::IntRect pixels = geom::IntRect{Truncate(device.left), Truncate(device.bottom),
                                               Truncate(device.right), Truncate(device.top)}
                                     .Intersect(placement_.clip);
    if (pixels.IsEmpty()) return;
    bitmap_.CompositeRect(pixels.left, pixels.top, pixels.right, pixels.bottom, color, red_first_);
  }

 private:
  static render::RenderOptions Options(bool red_first) {
    render::RenderOptions options;
    options.rgb_order = red_first;
    return options;
  }

  // A device coordinate cut to a whole pixel toward zero, within the range of int.
  static int Truncate(float value) {
    // NaN is mapped to 0 before clamping, since clamp cannot order it.
    if (std::isnan(value)) return 0;
    // Out-of-range coordinates are pinned: 3e10 becomes INT_MAX.
    return static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
  }

  bool Draw(const geom::Rect& rect, const render::Appearance& appearance) {
    const bool drawn = render::DrawAppearance(page_, renderer_, rect, appearance);
    // Each appearance's objects are freed once it is drawn.
    renderer_.ForgetDrawnObjects();
    return drawn;
  }

  page::Page& page_;
  render::Bitmap& bitmap_;
  const render::PagePlacement& placement_;
  bool red_first_;
  render::BitmapCanvas canvas_;
  render::PageRenderer renderer_;
};

// Open must be a true boolean and none of the hidden flags may be set.
bool IsOpenPopup(QPDFObjectHandle popup) {
  QPDFObjectHandle open = popup.getKey("/Open");
  return open.isBool() && open.getBoolValue() &&
         !(annot::ReadAnnotationFlags(popup) & kWidgetHiddenFlags);
}

void DrawField(const Widget& widget, uint32_t permissions, const Highlight& highlight,
               FieldPainter& painter) {
  const QPDFObjectHandle& annot = widget.annot();
  const FieldType type = widget.field().type();
  const int flags = widget.AnnotationFlags();
  // The optional-content check comes first, so an invisible widget gets neither appearance,
  // outline nor highlight.
  if (!painter.Visible(annot)) return;
  if (type == FieldType::kSignature) {
    // A signature is skipped only for the hidden flag, not for the other widget-hidden flags, and
    // is never outlined or highlighted.
    if (!(flags & annot::kAnnotationHidden)) painter.DrawStream(annot, widget.NormalAppearance());
    return;
  }
  if (flags & kWidgetHiddenFlags) return;
  // A built appearance takes precedence over the widget's stored normal appearance.
  const annot::WidgetAppearance* built = widget.BuiltAppearance();
  const bool drawn = built ? painter.DrawBuilt(annot, *built)
                           : painter.DrawStream(annot, widget.NormalAppearance());
  // The gray outline is drawn only for check boxes and radio buttons, and only when nothing else
  // was drawn.
  if (!drawn && (type == FieldType::kCheckBox || type == FieldType::kRadioButton)) {
    painter.DrawOutline(annot);
  }
  // Any one of the three permission bits is enough to allow highlighting; read-only fields and
  // push buttons are never highlighted.
  if ((widget.field().flags() & kFieldReadOnly) || type == FieldType::kPushButton ||
      !(permissions & kHighlightPermissions)) {
    return;
  }
  // No fill is drawn when the type is unflagged or the alpha is 0.
  if (const std::optional<uint32_t> color = highlight.FillColor(type)) {
    painter.Highlight(annot, *color);
  }
}

}  // namespace

void DrawFormFields(FormEnvironment& environment, page::Page& page, render::Bitmap& bitmap,
                    int start_x, int start_y, int size_x, int size_y, int rotate, int flags) {
  PageView* view = environment.Register(page);
  // Null means the page belongs to another document or the document is closed; nothing is drawn
  // then.
  if (!view) return;
  const render::PagePlacement placement =
      render::PlacePage(page, bitmap, start_x, start_y, size_x, size_y, rotate);
  // An empty clip draws nothing, pop-ups included.
  if (placement.clip.IsEmpty()) return;
  FieldPainter painter(page, bitmap, placement, (flags & kRedFirstFlag) != 0);
  // Pop-ups are drawn first, so widgets later in the call paint over them.
  if (flags & kPopupsFlag) {
    for (const QPDFObjectHandle& popup : view->popups()) {
      if (IsOpenPopup(popup) && painter.Visible(popup)) {
        painter.DrawStream(popup, annot::NormalAppearance(popup));
      }
    }
  }
  const uint32_t permissions = page.document().permissions();
  for (const std::unique_ptr<Widget>& widget : view->widgets()) {
    DrawField(*widget, permissions, environment.highlight(), painter);
  }
}

}  // namespace engine::form
