// Appearances parsed as forms fitted to their rectangles and drawn.
#include "engine/render/appearance_drawing.h"

#include <memory>

#include "engine/page/content_parser.h"
#include "engine/page/object_geometry.h"

namespace engine::render {

bool StreamAppearance(QPDFObjectHandle stream, Appearance* appearance) {
  if (!stream.isStream()) return false;
  QPDFObjectHandle dict = stream.getDict();
  // A BBox is required, while Matrix is optional: it is reset first so a missing one leaves the
  // default.
  if (!page::ReadRect(dict.getKey("/BBox"), &appearance->bbox)) return false;
  appearance->matrix = geom::Matrix();
  page::ReadMatrix(dict.getKey("/Matrix"), &appearance->matrix);
  appearance->stream = stream;
  appearance->resources = dict.getKey("/Resources");
  return true;
}

bool DrawAppearance(page::Page& page, PageRenderer& renderer, const geom::Rect& rect,
                    const Appearance& appearance) {
  // The appearance's bounding box, transformed by its Matrix, is fitted to the rectangle.
  const geom::Rect& bbox = appearance.bbox;
  const geom::Rect box = bbox.Transform(appearance.matrix);
  // A degenerate transformed box reports failure so the caller can fall back to a built
  // appearance.
  if (box.Width() <= 0 || box.Height() <= 0) return false;
  const float sx = rect.Width() / box.Width(), sy = rect.Height() / box.Height();
  // For a bbox of 0 0 100 50 and a rect of 10 10 60 35, sx and sy are both 0.5 and the translation
  // is (10, 10), so the box exactly covers the rect.
  const geom::Matrix fit(sx, 0, 0, sy, rect.left - box.left * sx, rect.bottom - box.bottom * sy);
  const geom::Matrix form_to_page = appearance.matrix.Then(fit);

  page::ContentContext context;
  context.resources = appearance.resources;
  // An appearance without its own Resources dictionary borrows the page's.
  if (!context.resources.isDictionary()) context.resources = page.resources();
  context.initial.ctm = form_to_page;
  // The clip is the BBox corners carried into page space, so content outside the form's box is
  // cut. Its bounds are taken as rect.
  auto clip = std::make_shared<page::ClipNode>();
  clip->path.MoveTo(form_to_page.Apply({bbox.left, bbox.bottom}));
  clip->path.LineTo(form_to_page.Apply({bbox.right, bbox.bottom}));
  clip->path.LineTo(form_to_page.Apply({bbox.right, bbox.top}));
  clip->path.LineTo(form_to_page.Apply({bbox.left, bbox.top}));
  clip->path.Close();
  clip->bounds = rect;
  context.initial.clip = std::move(clip);
  context.area = rect;
  context.nesting = 1;
  // An appearance without an initialized stream is parsed from its content bytes instead.
  const page::ParsedContent parsed =
      appearance.stream.isInitialized()
          ? page::ParseContent(page.document(), appearance.stream, context)
          : page::ParseContentBytes(page.document(), appearance.content, context);
  renderer.Draw(parsed.objects, context.resources, form_to_page);
  return true;
}

}  // namespace engine::render
