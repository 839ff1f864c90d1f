// Drawing of appearances (annotation and widget appearance streams, and appearances built in
// memory) over a page: the appearance's BBox, turned by its Matrix, fitted to the rectangle
// it belongs in, and clipped to it.
#ifndef ENGINE_RENDER_APPEARANCE_DRAWING_H_
#define ENGINE_RENDER_APPEARANCE_DRAWING_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string_view>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/page/page.h"
#include "engine/render/page_renderer.h"

namespace engine::render {

struct Appearance {
  // The content stream; null when `content` holds content bytes instead.
  QPDFObjectHandle stream;
  std::string_view content;
  // The page's resources are used when these are no dictionary.
  QPDFObjectHandle resources;
  geom::Rect bbox;
  geom::Matrix matrix;
};

// The appearance of a form XObject stream: its BBox, Matrix and Resources. False when it is
// no stream or has no valid BBox.
bool StreamAppearance(QPDFObjectHandle stream, Appearance* appearance);

// Draws `appearance` fitted to `rect` (page space); false when its box is empty.
bool DrawAppearance(page::Page& page, PageRenderer& renderer, const geom::Rect& rect,
                    const Appearance& appearance);

}  // namespace engine::render

#endif  // ENGINE_RENDER_APPEARANCE_DRAWING_H_
