// What the shading types are built from once the common entries are read, and the
// factory of each type.
#ifndef ENGINE_RENDER_SHADING_SHADING_SETUP_H_
#define ENGINE_RENDER_SHADING_SHADING_SETUP_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

#include "engine/geom/rect.h"
#include "engine/render/paint_source.h"
#include "engine/render/shading/shading_color.h"
#include "engine/render/shading/shading_frame.h"

namespace engine::render {

struct ShadingSetup {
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

// Reads the Domain (default [0 1]) and Extend (default [false false]) entries of an axial
// or radial shading; false when Domain is malformed.
bool ReadDomainAndExtend(QPDFObjectHandle dict, double* t0, double* t1, bool* extend0,
                         bool* extend1);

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
