// Page rendering into a bitmap.
#include "engine/render/render_page.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/render/annotations.h"
#include "engine/render/bitmap_canvas.h"
#include "engine/render/optional_content.h"
#include "engine/render/page_renderer.h"
#include "engine/render/render_options.h"

namespace engine::render {
namespace {

// Clamps a 64-bit value into int range, so an edge past INT_MAX (start 2e9 plus size 1e9) becomes
// INT_MAX instead of wrapping.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

PagePlacement PlacePage(const page::Page& page, const Bitmap& bitmap, int start_x, int start_y,
                        int size_x, int size_y, int rotate) {
  const int64_t x0 = start_x, y0 = start_y;
  // Summed in 64 bits so start plus size cannot overflow; a negative size gives x1 below x0, and
  // min/max reorders the corners: start 100, size -50 covers columns 50 to 100.
  const int64_t x1 = x0 + size_x, y1 = y0 + size_y;
  const geom::IntRect device{ClampToInt(std::min(x0, x1)), ClampToInt(std::min(y0, y1)),
                             ClampToInt(std::max(x0, x1)), ClampToInt(std::max(y0, y1))};
  // The matrix takes the arguments as given; only the clip is cut to the bitmap.
  return {page.geometry().DeviceMatrix(start_x, start_y, size_x, size_y, rotate),
          device.Intersect({0, 0, bitmap.width(), bitmap.height()})};
}

void RenderPage(page::Page& page, Bitmap& bitmap, int start_x, int start_y, int size_x, int size_y,
                int rotate, int flags) {
  const RenderOptions options = RenderOptions::FromFlags(flags);
  const PagePlacement placement = PlacePage(page, bitmap, start_x, start_y, size_x, size_y, rotate);
  // No part of the page lies in the bitmap, so no canvas or renderer is made.
  if (placement.clip.IsEmpty()) return;
  BitmapCanvas canvas(bitmap, options.rgb_order, options.grayscale, options.lcd_text);
  PageRenderer renderer(page.document(), &page, canvas, placement.page_to_device,
                        ClipRegion(placement.clip), options);
  // Set before drawing, so optional content hides objects from the first one on.
  renderer.set_optional_content(
      std::make_shared<OptionalContent>(page.document(), options.print_optional_content));
  renderer.DrawPage(page.objects(), page.resources());
  // Drawn after the content through the same renderer, so annotations land on top.
  if (options.annotations) DrawAnnotations(page, renderer);
}

}  // namespace engine::render
