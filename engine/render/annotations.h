// Drawing of a page's annotations other than form fields: each visible one by its normal
// appearance stream, fitted to its rectangle, after the page content; one without a usable
// appearance stream is drawn with an appearance built from its entries where its kind has one.
#ifndef ENGINE_RENDER_ANNOTATIONS_H_
#define ENGINE_RENDER_ANNOTATIONS_H_

#include "engine/page/page.h"
#include "engine/render/page_renderer.h"

namespace engine::render {

// Draws the annotations of `page` in the order of its Annots array: not widgets, not
// hidden (0x02) or no-view (0x20), pop-ups only when open.
void DrawAnnotations(page::Page& page, PageRenderer& renderer);

}  // namespace engine::render

#endif  // ENGINE_RENDER_ANNOTATIONS_H_
