// Shading patterns (PatternType 2) as paint sources for filling and stroking.
#ifndef ENGINE_RENDER_SHADING_PATTERN_SOURCE_H_
#define ENGINE_RENDER_SHADING_PATTERN_SOURCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"
#include "engine/render/paint_source.h"

namespace engine::doc {
class Document;
}

namespace engine::render {

// Makes a paint source for a shading pattern dictionary. `base_to_device` is the CTM of the
// page or form XObject whose resources define the pattern, mapped on to device pixels (not
// the CTM at the time of painting); the pattern's Matrix is applied before it. The shading's
// Background is painted. `resources` resolves a named ColorSpace of the shading.
// Returns null when the pattern is not a usable PatternType 2 pattern.
std::unique_ptr<PaintSource> MakePatternSource(doc::Document& document,
                                               const QPDFObjectHandle& pattern,
                                               const QPDFObjectHandle& resources,
                                               const geom::Matrix& base_to_device,
                                               const geom::IntRect& device_area);

// The pattern's Matrix entry, the identity when it is absent or malformed.
geom::Matrix PatternMatrix(const QPDFObjectHandle& pattern);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_PATTERN_SOURCE_H_
