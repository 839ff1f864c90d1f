// Draws a list of page objects onto a canvas: paths, text (outline fonts from the glyph
// cache, Type 3 glyph procedures), images, shadings, pattern fills and form XObjects, each
// through the clip and soft mask its graphics state holds, with transparency groups on
// offscreen layers.
#ifndef ENGINE_RENDER_PAGE_RENDERER_H_
#define ENGINE_RENDER_PAGE_RENDERER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/doc/document.h"
#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/page/page_object.h"
#include "engine/render/canvas.h"
#include "engine/render/clip_region.h"
#include "engine/render/optional_content.h"
#include "engine/render/render_options.h"
#include "engine/render/span_painter.h"

namespace engine::page {
class Page;
}

namespace engine::render {

class Bitmap;

class PageRenderer {
 public:
  // `page_to_device` maps page space onto the canvas's device pixels; nothing is drawn
  // outside `clip`. `page` (may be null) holds the decoded image cache. `depth` is the
  // nesting level of the content drawn (0 for a page; glyph procedures, pattern cells and
  // soft masks draw one level deeper).
  PageRenderer(doc::Document& document, page::Page* page, Canvas& canvas,
               const geom::Matrix& page_to_device, const ClipRegion& clip,
               const RenderOptions& options, int depth = 0);
  ~PageRenderer();

  // Draws `objects` in order. `resources` are those of the content they came from and
  // `base_matrix` maps its default space to page space (pattern space starts there).
  void Draw(const page::PageObjectList& objects, const QPDFObjectHandle& resources,
            const geom::Matrix& base_matrix);

  // Draws a page's content: the page is an isolated group composited onto whatever the
  // canvas holds (the host's paper), so blend modes on the page never blend with it.
  void DrawPage(const page::PageObjectList& objects, const QPDFObjectHandle& resources);

  // Forgets what was worked out for drawn objects (clips, soft masks, group traits), which are
  // keyed by the objects' addresses: call it before the objects drawn so far are freed, so
  // that objects parsed later at the same addresses are not taken for them.
  void ForgetDrawnObjects();

  // Draws every shape in this colour, keeping its alpha (uncoloured Type 3 glyphs).
  void set_forced_color(Rgba color) { forced_color_ = color; }
  // Counts this renderer's layers against the budget of `parent`, which outlives it.
  void share_layer_budget(PageRenderer& parent) { layer_bytes_ = parent.layer_bytes_; }

  // Hides content in optional content groups that are off; null shows everything.
  void set_optional_content(std::shared_ptr<OptionalContent> optional_content) {
    optional_content_ = std::move(optional_content);
  }
  OptionalContent* optional_content() const { return optional_content_.get(); }

 private:
  // The content that the objects being drawn came from.
  struct Content {
    QPDFObjectHandle resources;
    // Default space of that content to device pixels.
    geom::Matrix base_to_device;
  };
  // A soft mask's values over a device rectangle (the mask group's bounding box); `outside`
  // holds beyond it.
  struct MaskValues {
    geom::IntRect box;
    std::vector<uint8_t> values;
    uint8_t outside = 0;
  };

  // What content holds that the group it is drawn in must honour.
  struct ContentTraits {
    // An object blends with a mode other than Normal (in it or in a non-isolated group).
    bool blends = false;
    // An object is not simply opaque: an opacity, blend mode, soft mask or image mask.
    bool transparent = false;
  };

  ContentTraits TraitsOf(const page::PageObjectList& objects, int depth);
  const ContentTraits& FormTraits(const page::FormObject& form, int depth);
  void DrawObject(const page::PageObject& object);
  void DrawPath(const page::PathObject& path, const ClipRegion& clip);
  void DrawText(const page::TextObject& text, const ClipRegion& clip);
  void DrawType3Text(const page::TextObject& text, const ClipRegion& clip);
  void DrawImage(const page::ImageObject& image, const ClipRegion& clip);
  void DrawShading(const page::ShadingObject& shading, const ClipRegion& clip);
  void DrawForm(const page::FormObject& form, const ClipRegion& clip);

  // The clip region of a graphics state's clip chain (with its soft mask when asked),
  // within this renderer's clip.
  std::shared_ptr<const ClipRegion> RegionFor(const page::GraphicsState& state,
                                              bool with_soft_mask);
  std::shared_ptr<const ClipRegion> ClipFor(const page::GraphicsState& state);
  std::shared_ptr<const MaskValues> SoftMaskFor(const page::SoftMask& mask);
  // Renders a tiling pattern's cell into `target` with `pattern_to_bitmap` as its CTM.
  // Whether the object is hidden by optional content.
  bool IsHidden(const page::PageObject& object);
  bool RenderPatternCell(const QPDFObjectHandle& pattern, Bitmap& target,
                         const geom::Matrix& pattern_to_bitmap);
  // Device pixels that a page-space rectangle touches, grown by `margin` pixels.
  geom::IntRect DeviceBounds(const geom::Rect& rect, float margin) const;
  // The paint of a fill or stroke colour with its alpha over `area`, blended and passed
  // through the transfer function of `state`; false when it paints nothing. `source` receives the
  // paint source of a pattern colour.
  bool MakePaint(const color::Color& color, float alpha, const page::GraphicsState& state,
                 const geom::IntRect& area, Paint* paint, std::unique_ptr<PaintSource>* source);

  doc::Document& document_;
  page::Page* page_;
  Canvas* canvas_;
  geom::Matrix device_;
  ClipRegion base_clip_;
  RenderOptions options_;
  Content content_;
  int depth_;
  std::optional<Rgba> forced_color_;
  std::shared_ptr<OptionalContent> optional_content_;
  std::unordered_map<const page::ClipNode*, std::shared_ptr<const ClipRegion>> clips_;
  std::map<std::pair<const page::ClipNode*, const page::SoftMask*>,
           std::shared_ptr<const ClipRegion>>
      masked_clips_;
  std::unordered_map<const page::SoftMask*, std::shared_ptr<const MaskValues>> soft_masks_;
  // Set while an object in a knockout group is drawn with its soft mask as opacity: the
  // clip regions then leave the soft mask out.
  bool soft_mask_as_opacity_ = false;
  size_t clip_bytes_ = 0;
  std::unordered_map<const page::FormObject*, ContentTraits> form_traits_;
  // Bytes held by the layers being drawn into, counted over this renderer and the renderers
  // nested in it (soft masks, pattern cells, glyph procedures), which share the parent's count.
  size_t own_layer_bytes_ = 0;
  size_t* layer_bytes_ = &own_layer_bytes_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_PAGE_RENDERER_H_
