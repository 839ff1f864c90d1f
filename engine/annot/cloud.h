// Cloudy borders (border effect BE with style C): a closed outline of scallops around a
// polygon, as Square, Circle and Polygon annotations may ask for.
#ifndef ENGINE_ANNOT_CLOUD_H_
#define ENGINE_ANNOT_CLOUD_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

#include "engine/annot/content_writer.h"
#include "engine/geom/point.h"

namespace engine::annot {

// The intensity of a cloudy border effect (BE << /S /C /I n >>), from 0 to 2; 0 when the
// annotation has none.
float ReadCloudIntensity(QPDFObjectHandle annot);

// How far the scallops of `intensity` reach outside the outline they go around.
float CloudBulge(float intensity);

// Writes (without painting) a closed path of scallops around the closed polygon `points`
// (at least three, either orientation), each bulging outward by CloudBulge(intensity).
void WriteCloud(ContentWriter& writer, const std::vector<geom::Point>& points, float intensity);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_CLOUD_H_
