// Shading patterns: a shading painted through the pattern's own coordinate system.
#include "engine/render/shading/pattern_source.h"

#include <exception>

#include "engine/render/shading/shading_color.h"
#include "engine/render/shading/shading_source.h"

namespace engine::render {

geom::Matrix PatternMatrix(const QPDFObjectHandle& pattern_object) {
  try {
    QPDFObjectHandle pattern = pattern_object;
    QPDFObjectHandle dict = pattern.isStream() ? pattern.getDict() : pattern;
    if (!dict.isDictionary()) return geom::Matrix();
    double m[6];
    if (!ReadNumbers(dict.getKey("/Matrix"), 6, m)) return geom::Matrix();
    return geom::Matrix(static_cast<float>(m[0]), static_cast<float>(m[1]),
                        static_cast<float>(m[2]), static_cast<float>(m[3]),
                        static_cast<float>(m[4]), static_cast<float>(m[5]));
  } catch (const std::exception&) {
    return geom::Matrix();
  }
}

std::unique_ptr<PaintSource> MakePatternSource(doc::Document& document,
                                               const QPDFObjectHandle& pattern_object,
                                               const QPDFObjectHandle& resources,
                                               const geom::Matrix& base_to_device,
                                               const geom::IntRect& device_area) {
  try {
    QPDFObjectHandle pattern = pattern_object;
    QPDFObjectHandle dict = pattern.isStream() ? pattern.getDict() : pattern;
    if (!dict.isDictionary()) return nullptr;
    QPDFObjectHandle type = dict.getKey("/PatternType");
    // Only PatternType 2 is handled here; a missing, non-integer or different type returns null.
    if (!type.isInteger() || type.getIntValue() != 2) return nullptr;
    // PatternMatrix is given the dictionary, never the stream, so it reads the same Matrix entry
    // whichever form the pattern took.
    const geom::Matrix pattern_to_device = PatternMatrix(dict).Then(base_to_device);
    // Passing true makes the shading's Background paint where the shading leaves alpha 0; a
    // missing or malformed Shading entry comes back as null from MakeShadingSource.
    return MakeShadingSource(document, dict.getKey("/Shading"), resources, pattern_to_device, true,
                             device_area);
  } catch (const std::exception&) {
    // Any std::exception while reading the pattern's objects becomes null, the same result as an
    // unusable pattern.
    return nullptr;
  }
}

}  // namespace engine::render
