// Shadings (ISO 32000-1, 8.7.4.5) as paint sources: function-based, axial, radial and the
// four mesh types, evaluated for device pixels.
#ifndef ENGINE_RENDER_SHADING_SHADING_SOURCE_H_
#define ENGINE_RENDER_SHADING_SHADING_SOURCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/render/paint_source.h"

namespace engine::doc {
class Document;
}

namespace engine::render {

// Makes a paint source for a shading dictionary (types 1 to 3) or stream (types 4 to 7).
// `resources` resolves a named ColorSpace. `shading_to_device` maps shading space (the CTM
// for the sh operator; the pattern matrix times the base CTM for a shading pattern) to
// device pixels. `use_background` paints the Background colour where the shading itself
// paints nothing (shading patterns only; the sh operator ignores Background). Only pixels
// inside `device_area` are ever asked for: it bounds the work (mesh shadings rasterize into
// a tile covering it). Pixels the shading does not cover get alpha 0. Returns null when the
// shading is malformed or `device_area` is empty.
std::unique_ptr<PaintSource> MakeShadingSource(
    doc::Document& document, const QPDFObjectHandle& shading, const QPDFObjectHandle& resources,
    const geom::Matrix& shading_to_device, bool use_background, const geom::IntRect& device_area);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_SHADING_SOURCE_H_
