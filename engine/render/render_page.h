// Page rendering into a bitmap: the device rectangle, the page-to-device matrix, the clip
// to the bitmap and the render flags, as the C interface's page rendering call needs them.
#ifndef ENGINE_RENDER_RENDER_PAGE_H_
#define ENGINE_RENDER_RENDER_PAGE_H_

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/page/page.h"
#include "engine/render/bitmap.h"

namespace engine::render {

// Where a page lands in a bitmap: the page-to-device matrix of the device rectangle (start,
// size) turned by `rotate`, and the clip, that rectangle cut to the bitmap (empty when
// nothing of the page shows).
struct PagePlacement {
  geom::Matrix page_to_device;
  geom::IntRect clip;
};
PagePlacement PlacePage(const page::Page& page, const Bitmap& bitmap, int start_x, int start_y,
                        int size_x, int size_y, int rotate);

// Draws the content of `page` (and with flag 0x01 its non-widget annotations) into the
// device rectangle (start, size) of `bitmap`, turned by `rotate`. Only pixels inside both
// the rectangle and the bitmap change; nothing is painted where the page paints nothing.
void RenderPage(page::Page& page, Bitmap& bitmap, int start_x, int start_y, int size_x, int size_y,
                int rotate, int flags);

}  // namespace engine::render

#endif  // ENGINE_RENDER_RENDER_PAGE_H_
