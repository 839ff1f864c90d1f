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
  geom::Matrix DeviceMatrix(int start_x, int start_y, int size_x, int size_y,
                            int rotate) const;
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_PAGE_GEOMETRY_H_
