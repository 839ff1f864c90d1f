// Cloudy borders: the outline's perimeter cut into equal chords, each replaced by an
// outward arc, so that neighbouring arcs meet in inward-pointing cusps.
#include "engine/annot/cloud.h"

#include <algorithm>
#include <cmath>

#include "engine/annot/entries.h"

namespace engine::annot {
namespace {

// Most scallops around one outline.
constexpr int kMaxScallops = 2000;

// The chord each scallop spans at intensity 0 and its growth per unit of intensity, and
// the bulge as a share of the chord. The curve's control points sit 4/3 of the bulge out.
constexpr float kBaseChord = 4;
constexpr float kChordPerIntensity = 8;
constexpr float kBulgeShare = 0.45f;

float ChordFor(float intensity) { return kBaseChord + kChordPerIntensity * intensity; }

}  // namespace

float ReadCloudIntensity(QPDFObjectHandle annot) {
  QPDFObjectHandle effect = annot.getKey("/BE");
  if (!effect.isDictionary() || NameOf(effect.getKey("/S")) != "C") return 0;
  float intensity = 0;
  if (!ReadNumber(effect.getKey("/I"), &intensity)) return 0;
  return std::clamp(intensity, 0.0f, 2.0f);
}

float CloudBulge(float intensity) { return ChordFor(intensity) * kBulgeShare; }

void WriteCloud(ContentWriter& writer, const std::vector<geom::Point>& points, float intensity) {
  const size_t count = points.size();
  if (count < 3) return;
  double perimeter = 0, twice_area = 0;
  for (size_t i = 0; i < count; ++i) {
    const geom::Point a = points[i], b = points[(i + 1) % count];
    perimeter += std::hypot(b.x - a.x, b.y - a.y);
    twice_area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  if (!(perimeter > 0) || !std::isfinite(perimeter)) return;
  const int scallops = static_cast<int>(
      std::clamp(std::round(perimeter / ChordFor(intensity)), 3.0, double{kMaxScallops}));
  const double step = perimeter / scallops;

  // The points every `step` along the perimeter, from the first vertex on.
  std::vector<geom::Point> marks;
  marks.reserve(scallops);
  size_t edge = 0;
  double edge_start = 0;
  for (int k = 0; k < scallops; ++k) {
    const double at = k * step;
    geom::Point a = points[edge], b = points[(edge + 1) % count];
    double length = std::hypot(b.x - a.x, b.y - a.y);
    while (edge + 1 < count && at > edge_start + length) {
      edge_start += length;
      ++edge;
      a = points[edge];
      b = points[(edge + 1) % count];
      length = std::hypot(b.x - a.x, b.y - a.y);
    }
    const float t = length > 0 ? static_cast<float>((at - edge_start) / length) : 0;
    marks.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }

  // Outward is to the right of the direction of travel for a counterclockwise outline.
  const float side = twice_area >= 0 ? 1.0f : -1.0f;
  writer.MoveTo(marks[0]);
  for (int k = 0; k < scallops; ++k) {
    const geom::Point a = marks[k], b = marks[(k + 1) % scallops];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float chord = std::hypot(dx, dy);
    const float reach = chord * kBulgeShare * 4 / 3;
    const geom::Point out = chord > 0
                                ? geom::Point{side * dy / chord * reach, -side * dx / chord * reach}
                                : geom::Point{0, 0};
    writer.CurveTo({a.x + out.x, a.y + out.y}, {b.x + out.x, b.y + out.y}, b);
  }
  writer.Close();
}

}  // namespace engine::annot
