// What the shading types are built from once the common entries are read, and the
// factory of each type.
#ifndef ENGINE_RENDER_SHADING_SHADING_SETUP_H_
#define ENGINE_RENDER_SHADING_SHADING_SETUP_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

#include "engine/geom/rect.h"
#include "engine/render/paint_source.h"
#include "engine/render/shading/color_ramp.h"
#include "engine/render/shading/shading_color.h"
#include "engine/render/shading/shading_frame.h"

namespace engine::doc {
class Document;
}

namespace engine::render {

struct ShadingSetup {
  doc::Document* document = nullptr;
  // The shading dictionary (a stream's dictionary for mesh shadings).
  QPDFObjectHandle dict;
  // The shading stream for mesh shadings, else null.
  QPDFObjectHandle stream;
  ShadingColor color;
  ShadingFrame frame;
  Affine shading_to_device;
  // Device pixels that will be asked for; never empty.
  geom::IntRect device_area;
};

// The parametric variable of an axial or radial shading: t runs over Domain as s runs
// from 0 to 1, and each Extend flag continues the end colour beyond its end.
struct Parametric {
  double t0 = 0, t1 = 1;
  bool extend0 = false, extend1 = false;
};

// Reads Domain (default [0 1]) and Extend (default [false false]); false when Domain is
// malformed.
bool ReadParametric(QPDFObjectHandle dict, Parametric* parametric);

// The colour ramp over [t0, t1] for a gradient that spans `device_length` pixels from t0
// to t1 (one entry per pixel, within the ramp's limits), shared through the document's
// cache when the shading is an indirect object.
std::shared_ptr<const ColorRamp> RampFor(const ShadingSetup& setup, double t0, double t1,
                                         double device_length);

// A shading whose geometry paints nothing; BBox and Background still apply.
std::unique_ptr<PaintSource> MakeEmptyShading(const ShadingFrame& frame);

// Each returns null when the type-specific entries are malformed.
std::unique_ptr<PaintSource> MakeFunctionShading(ShadingSetup setup);
std::unique_ptr<PaintSource> MakeAxialShading(ShadingSetup setup);
std::unique_ptr<PaintSource> MakeRadialShading(ShadingSetup setup);
// Types 4 to 7.
std::unique_ptr<PaintSource> MakeMeshShading(ShadingSetup setup, int type);

}  // namespace engine::render

#endif  // ENGINE_RENDER_SHADING_SHADING_SETUP_H_
