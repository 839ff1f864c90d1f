// A page's box, size and own rotation, and the page-to-device matrix shared by rendering,
// form drawing and the coordinate conversions.
#ifndef ENGINE_PAGE_PAGE_GEOMETRY_H_
#define ENGINE_PAGE_PAGE_GEOMETRY_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/geom/matrix.h"
#include "engine/geom/rect.h"

namespace engine::page {

struct PageGeometry {
  // The page box: the crop box clipped to the media box, normalized.
  geom::Rect box;
  // Width and height as displayed (swapped for quarter-turn rotations).
  float width = 0;
  float height = 0;
  // Own rotation in clockwise quarter turns, 0 to 3.
  int rotation = 0;

  // Reads MediaBox, CropBox and Rotate (inherited along Parent) from a page dictionary.
  static PageGeometry FromDict(const QPDFObjectHandle& page);

  // The matrix that maps page space onto the device rectangle with rotation `rotate`.
  geom::Matrix DeviceMatrix(int start_x, int start_y, int size_x, int size_y, int rotate) const;

  // The device pixel of a page point: the point narrowed to single precision, mapped by
  // DeviceMatrix and rounded half away from zero (saturating; NaN gives 0).
  void PageToDevice(int start_x, int start_y, int size_x, int size_y, int rotate, double page_x,
                    double page_y, int* device_x, int* device_y) const;
  // The page point under a device pixel: the inverse of DeviceMatrix applied (the identity
  // when the matrix cannot be inverted), widened to double without rounding.
  void DeviceToPage(int start_x, int start_y, int size_x, int size_y, int rotate, int device_x,
                    int device_y, double* page_x, double* page_y) const;

  // Rounds half away from zero into int, saturating at the int limits; NaN gives 0.
  static int RoundToInt(float value);
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_PAGE_GEOMETRY_H_
