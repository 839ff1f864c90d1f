// Annotation appearance streams parsed as forms and drawn over the page; built appearances
// for annotations that have none.
#include "engine/render/annotations.h"

#include <algorithm>

#include "engine/annot/built_appearance.h"
#include "engine/annot/entries.h"
#include "engine/page/content_parser.h"
#include "engine/render/appearance_drawing.h"

namespace engine::render {
namespace {

bool IsDrawn(QPDFObjectHandle annot) {
  QPDFObjectHandle subtype = annot.getKey("/Subtype");
  const std::string kind = subtype.isName() ? subtype.getName() : "";
  if (kind == "/Widget") return false;
  if (annot::ReadAnnotationFlags(annot) & (annot::kAnnotationHidden | annot::kAnnotationNoView)) {
    return false;
  }
  if (kind == "/Popup") {
    QPDFObjectHandle open = annot.getKey("/Open");
    if (!open.isBool() || !open.getBoolValue()) return false;
  }
  return true;
}

// Draws the annotation's normal appearance stream; false when it has no usable one.
bool DrawAppearanceStream(page::Page& page, QPDFObjectHandle annot, PageRenderer& renderer) {
  geom::Rect rect;
  Appearance appearance;
  return annot::ReadAnnotationRect(annot, &rect) &&
         StreamAppearance(annot::NormalAppearance(annot), &appearance) &&
         DrawAppearance(page, renderer, rect, appearance);
}

// Draws an appearance built from the annotation's entries, for the kinds that have one.
void DrawBuiltAppearance(page::Page& page, QPDFObjectHandle annot, PageRenderer& renderer) {
  annot::BuiltAppearance built;
  if (!annot::BuildAppearance(page.document(), annot, &built)) return;
  page::ContentContext context;
  context.resources = built.resources;
  annot::ReadAnnotationRect(annot, &context.area);
  context.nesting = 1;
  page::ParsedContent parsed = page::ParseContentBytes(page.document(), built.content, context);
  if (parsed.objects.empty()) return;
  // The content as one transparency group, composited with the annotation's opacity.
  auto group = std::make_unique<page::FormObject>();
  auto state = std::make_shared<page::GraphicsState>();
  state->fill_alpha = state->stroke_alpha = built.opacity;
  state->blend = built.blend;
  group->state = std::move(state);
  group->group = QPDFObjectHandle::parse("<< /S /Transparency >>");
  // Object bounds reach half a line width past a stroked path; mitred corners may reach
  // up to half the miter limit in line widths.
  group->bounds = parsed.objects.front()->bounds;
  float margin = 0;
  for (const auto& object : parsed.objects) {
    group->bounds = group->bounds.Union(object->bounds);
    if (!object->state) continue;
    const page::LineState& line = object->state->line;
    margin = std::max(margin, line.width * std::max(line.miter_limit, 1.0f) / 2);
  }
  group->bounds = {group->bounds.left - margin, group->bounds.bottom - margin,
                   group->bounds.right + margin, group->bounds.top + margin};
  group->objects = std::move(parsed.objects);
  page::PageObjectList objects;
  objects.push_back(std::move(group));
  renderer.Draw(objects, context.resources, geom::Matrix());
}

}  // namespace

void DrawAnnotations(page::Page& page, PageRenderer& renderer) {
  for (QPDFObjectHandle annot : annot::PageAnnotations(page.dict())) {
    if (!IsDrawn(annot)) continue;
    if (renderer.optional_content() &&
        !renderer.optional_content()->IsVisible(annot.getKey("/OC"))) {
      continue;
    }
    if (!DrawAppearanceStream(page, annot, renderer)) DrawBuiltAppearance(page, annot, renderer);
    // Each annotation's objects are freed once it is drawn.
    renderer.ForgetDrawnObjects();
  }
}

}  // namespace engine::render
