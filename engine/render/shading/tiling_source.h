// Tiling patterns (PatternType 1) as paint sources: the pattern cell is rendered once into
// an offscreen bitmap, then repeated over device space by inverse mapping, so tiles line up
// under any rotation or skew.
#ifndef ENGINE_RENDER_SHADING_TILING_SOURCE_H_
#define ENGINE_RENDER_SHADING_TILING_SOURCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/render/bitmap.h"
#include "engine/render/paint_source.h"

namespace engine::render {

// Renders the pattern cell's content stream (with the pattern's own Resources) into
// `target`, a zeroed BGRA bitmap (straight alpha), using `pattern_to_bitmap` as the CTM
// that maps pattern space onto the bitmap's pixels. The bitmap covers the cell's BBox (or
// the part of it that is needed), so content outside the BBox falls off it. Returns false
// when the cell cannot be rendered; the pattern then paints nothing.
using CellRenderer = std::function<bool(Bitmap& target, const geom::Matrix& pattern_to_bitmap)>;

// Makes a paint source for a tiling pattern dictionary (a stream). `base_to_device` is the
// CTM of the page or form XObject whose resources define the pattern, mapped on to device
// pixels; the pattern's Matrix is applied before it. For an uncoloured pattern
// (PaintType 2) the cell's coverage (its alpha) is painted in `tint` (0xRRGGBB) and the
// cell's own colours are ignored; without a tint (nothing to colour it with) it paints its
// own colours, as a coloured pattern (PaintType 1) does, which ignores `tint`.
// Only pixels inside `device_area` are ever asked for. Returns null when the dictionary is
// malformed (bad BBox, zero XStep or YStep, unknown PaintType) or the cell renderer fails.
std::unique_ptr<PaintSource> MakeTilingSource(const QPDFObjectHandle& pattern,
                                              const geom::Matrix& base_to_device,
                                              const geom::IntRect& device_area,
                                              std::optional<uint32_t> tint,
                                              const CellRenderer& render_cell);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_TILING_SOURCE_H_
