// Reading the entries every shading has and dispatching on ShadingType.
#include "engine/render/shading/shading_source.h"

#include <exception>
#include <utility>

#include "engine/render/shading/shading_setup.h"

namespace engine::render {

std::unique_ptr<PaintSource> MakeShadingSource(doc::Document& document,
                                               const QPDFObjectHandle& shading_object,
                                               const QPDFObjectHandle& resources,
                                               const geom::Matrix& shading_to_device,
                                               bool use_background,
                                               const geom::IntRect& device_area) {
  try {
    if (device_area.IsEmpty()) return nullptr;
    QPDFObjectHandle shading = shading_object;
    ShadingSetup setup;
    setup.document = &document;
    if (shading.isStream()) {
      setup.stream = shading;
      setup.dict = shading.getDict();
    } else if (shading.isDictionary()) {
      setup.dict = shading;
    } else {
      return nullptr;
    }
    QPDFObjectHandle type_object = setup.dict.getKey("/ShadingType");
    if (!type_object.isInteger()) return nullptr;
    const long long type = type_object.getIntValue();
    if (type < 1 || type > 7) return nullptr;
    // Type 1 functions take two inputs and every other type takes one; types 1 to 3 require a
    // Function, while types 4 to 7 may omit it.
    if (!setup.color.Parse(document, setup.dict, shading.getObjGen(), resources, type == 1 ? 2 : 1,
                           type <= 3)) {
      return nullptr;
    }
    setup.shading_to_device = Affine::From(shading_to_device);
    // A singular or non-finite map, such as a zero scale, has no device-to-shading inverse and
    // yields null; the inverse goes straight into the frame.
    if (!setup.shading_to_device.Invert(&setup.frame.device_to_shading)) return nullptr;
    setup.device_area = device_area;
    double bbox[4];
    // A missing or malformed BBox means no clip rather than failure; corners are normalized, so
    // [100 50 0 0] gives left 0, right 100, bottom 0, top 50.
    if (ReadNumbers(setup.dict.getKey("/BBox"), 4, bbox)) {
      setup.frame.has_bbox = true;
      setup.frame.bbox_left = std::min(bbox[0], bbox[2]);
      setup.frame.bbox_right = std::max(bbox[0], bbox[2]);
      setup.frame.bbox_bottom = std::min(bbox[1], bbox[3]);
      setup.frame.bbox_top = std::max(bbox[1], bbox[3]);
    }
    if (use_background) {
      // A Background that is not exactly components() numbers leaves has_background false without
      // failing the shading.
      setup.frame.has_background =
          setup.color.ArrayToRgb(setup.dict.getKey("/Background"), setup.frame.background);
    }
    switch (type) {
      case 1:
        return MakeFunctionShading(std::move(setup));
      case 2:
        return MakeAxialShading(std::move(setup));
      case 3:
        return MakeRadialShading(std::move(setup));
      // Only types 4 to 7 reach here, as the range was checked above.
      default:
        return MakeMeshShading(std::move(setup), static_cast<int>(type));
    }
  } catch (const std::exception&) {
    // Exceptions while reading the shading's objects become null, like any other malformed
    // shading.
    return nullptr;
  }
}

}  // namespace engine::render
