// Page boxes, own rotation and the page-to-device mapping.
#include "engine/page/page_geometry.h"

#include <climits>
#include <cmath>

#include "engine/page/inherited_attribute.h"

namespace engine::page {
namespace {

// This box is used when no valid MediaBox is found on the page or along its Parent chain.
const geom::Rect kDefaultMediaBox{0, 0, 612, 792};

// A box entry: an array of exactly four numbers (non-numbers read as 0), normalized.
// False when the entry is not such an array or the box is empty.
bool ReadBox(QPDFObjectHandle entry, geom::Rect* box) {
  // An array with three or five items is rejected outright, not padded or cut.
  if (!entry.isArray() || entry.getArrayNItems() != 4) return false;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle item = entry.getArrayItem(i);
    v[i] = item.isNumber() ? static_cast<float>(item.getNumericValue()) : 0.0f;
  }
  *box = geom::Rect{v[0], v[1], v[2], v[3]}.Normalized();
  // Normalizing makes reversed corners such as [612 792 0 0] give the same box as [0 0 612 792].
  return !box->IsEmpty();
}

// The Rotate entry in clockwise quarter turns, 0 to 3.
int ReadRotation(QPDFObjectHandle entry) {
  if (!entry.isNumber()) return 0;
  const double value = entry.getNumericValue();
  long long degrees = 0;
  // The value is clamped before the cast because converting an out-of-range double to long long is
  // undefined. NaN counts as no rotation.
  if (std::isnan(value)) {
    degrees = 0;
  } else if (value >= 9.0e18) {
    degrees = LLONG_MAX;
  } else if (value <= -9.0e18) {
    degrees = LLONG_MIN;
  } else {
    degrees = static_cast<long long>(value);
  }
  // Division truncates toward zero, so angles that are not multiples of 90 drop to the lower
  // quarter: 45 gives 0, and 450 gives 5 quarters, then 1. The +4 folds negatives: -90 gives -1
  // and then 3.
  const long long quarters = degrees / 90;
  return static_cast<int>(((quarters % 4) + 4) % 4);
}

}  // namespace

PageGeometry PageGeometry::FromDict(const QPDFObjectHandle& page) {
  PageGeometry g;
  geom::Rect media;
  if (!ReadBox(InheritedAttribute(page, "/MediaBox"), &media)) media = kDefaultMediaBox;
  geom::Rect crop;
  if (!ReadBox(InheritedAttribute(page, "/CropBox"), &crop)) {
    g.box = media;
  } else {
    // A crop box lying wholly outside the media box leaves a zero box, so width and height are 0
    // and DeviceMatrix returns the default matrix.
    g.box = crop.Intersect(media);
    if (g.box.IsEmpty()) g.box = geom::Rect{0, 0, 0, 0};
  }
  g.rotation = ReadRotation(InheritedAttribute(page, "/Rotate"));
  const float w = g.box.right - g.box.left;
  const float h = g.box.top - g.box.bottom;
  const bool quarter = g.rotation == 1 || g.rotation == 3;
  g.width = quarter ? h : w;
  g.height = quarter ? w : h;
  return g;
}

geom::Matrix PageGeometry::DeviceMatrix(int start_x, int start_y, int size_x, int size_y,
                                        int rotate) const {
  const float W = width;
  const float H = height;
  // A zero-sized page maps through the default matrix rather than dividing by zero.
  if (W == 0 || H == 0) return geom::Matrix();
  const int r = rotate % 4;
  // A negative rotate yields an all-zero matrix, while values above 3 wrap: 5 acts as 1.
  if (r < 0) return geom::Matrix(0, 0, 0, 0, 0, 0);

  const float left = box.left, bottom = box.bottom, right = box.right, top = box.top;
  // Page space to the upright frame: origin at the displayed lower-left corner.
  geom::Matrix upright;
  // With Matrix(a,b,c,d,e,f) giving x' = ax+cy+e and y' = bx+dy+f, rotation 1 sends (right,
  // bottom) to (0, 0) and (left, top) to (h, w). The upright frame is therefore width by height as
  // displayed.
  switch (rotation) {
    case 0:
      upright = geom::Matrix(1, 0, 0, 1, -left, -bottom);
      break;
    case 1:
      upright = geom::Matrix(0, -1, 1, 0, -bottom, right);
      break;
    case 2:
      upright = geom::Matrix(-1, 0, 0, -1, right, top);
      break;
    default:
      upright = geom::Matrix(0, 1, -1, 0, top, -left);
      break;
  }

  const float sx = static_cast<float>(start_x);
  const float sy = static_cast<float>(start_y);
  const float w = static_cast<float>(size_x);
  const float h = static_cast<float>(size_y);
  geom::Matrix device;
  switch (r) {
    case 0:
      // The y axis is flipped so upright y=H lands on row sy. For a 612 by 792 page drawn into 612
      // by 792 pixels at 0,0, upright (0,0) maps to (0,792) and (0,792) maps to (0,0).
      device = geom::Matrix(w / W, 0, 0, -h / H, sx, sy + h);
      break;
    case 1:
      device = geom::Matrix(0, h / W, w / H, 0, sx, sy);
      break;
    case 2:
      device = geom::Matrix(-w / W, 0, 0, h / H, sx + w, sy);
      break;
    default:
      device = geom::Matrix(0, -h / W, -w / H, 0, sx + w, sy + h);
      break;
  }
  // The upright step is applied first, then the device placement.
  return upright.Then(device);
}

int PageGeometry::RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(static_cast<double>(value));
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  // 2147483648.0 is INT_MAX + 1, exact in double, so anything at or above it would overflow the
  // cast.
  if (rounded >= 2147483648.0) return INT_MAX;
  return static_cast<int>(rounded);
}

void PageGeometry::PageToDevice(int start_x, int start_y, int size_x, int size_y, int rotate,
                                double page_x, double page_y, int* device_x, int* device_y) const {
  const geom::Matrix m = DeviceMatrix(start_x, start_y, size_x, size_y, rotate);
  // The page point is narrowed to float here, so large or finely spaced coordinates lose precision
  // before mapping.
  const geom::Point p = m.Apply({static_cast<float>(page_x), static_cast<float>(page_y)});
  *device_x = RoundToInt(p.x);
  *device_y = RoundToInt(p.y);
}

void PageGeometry::DeviceToPage(int start_x, int start_y, int size_x, int size_y, int rotate,
                                int device_x, int device_y, double* page_x, double* page_y) const {
  // The same matrix as PageToDevice, inverted, so the two conversions agree apart from rounding.
  const geom::Matrix m = DeviceMatrix(start_x, start_y, size_x, size_y, rotate).Inverse();
  const geom::Point p = m.Apply({static_cast<float>(device_x), static_cast<float>(device_y)});
  *page_x = p.x;
  *page_y = p.y;
}

}  // namespace engine::page
