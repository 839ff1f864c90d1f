// Draws a list of page objects onto a canvas: paths, text, images, shadings and form
// XObjects, each through the clip its graphics state holds, with transparency groups and
// soft masks on offscreen layers.
#ifndef ENGINE_RENDER_PAGE_RENDERER_H_
#define ENGINE_RENDER_PAGE_RENDERER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <unordered_map>

#include "engine/doc/document.h"
#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/page/page_object.h"
#include "engine/render/canvas.h"
#include "engine/render/clip_region.h"
#include "engine/render/render_options.h"
#include "engine/render/span_painter.h"

namespace engine::page {
class Page;
}

namespace engine::render {

class PageRenderer {
 public:
  // `page_to_device` maps page space onto the canvas's device pixels; nothing is drawn
  // outside `clip`. `page` (may be null) holds the decoded image cache.
  PageRenderer(doc::Document& document, page::Page* page, Canvas& canvas,
               const geom::Matrix& page_to_device, const geom::IntRect& clip,
               const RenderOptions& options);
  ~PageRenderer();

  // Draws `objects` in order. `resources` are those of the content they came from and
  // `base_matrix` its default space mapped to page space (pattern space starts there).
  void Draw(const page::PageObjectList& objects, const QPDFObjectHandle& resources,
            const geom::Matrix& base_matrix);

 private:
  // The content that the objects being drawn came from.
  struct Content {
    QPDFObjectHandle resources;
    // Default space of that content to device pixels.
    geom::Matrix base_to_device;
  };

  void DrawObject(const page::PageObject& object);
  void DrawPath(const page::PathObject& path, const ClipRegion& clip);
  void DrawText(const page::TextObject& text, const ClipRegion& clip);
  void DrawImage(const page::ImageObject& image, const ClipRegion& clip);
  void DrawForm(const page::FormObject& form, const ClipRegion& clip);

  // The clip region of a graphics state's clip chain, within this renderer's clip.
  std::shared_ptr<const ClipRegion> ClipFor(const page::GraphicsState& state);
  // Device pixels that a page-space rectangle touches, grown by `margin` pixels.
  geom::IntRect DeviceBounds(const geom::Rect& rect, float margin) const;
  // The paint of a fill or stroke colour with its alpha; false when it paints nothing.
  // `source` receives the paint source of a pattern colour.
  bool MakePaint(const color::Color& color, float alpha, page::BlendMode blend,
                 const geom::IntRect& area, Paint* paint, std::unique_ptr<PaintSource>* source);

  doc::Document& document_;
  page::Page* page_;
  Canvas* canvas_;
  geom::Matrix device_;
  ClipRegion base_clip_;
  RenderOptions options_;
  Content content_;
  int depth_ = 0;
  std::unordered_map<const page::ClipNode*, std::shared_ptr<const ClipRegion>> clips_;
  size_t clip_bytes_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_PAGE_RENDERER_H_
