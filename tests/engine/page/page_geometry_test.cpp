// Page boxes, own rotation and the page-to-device mapping.
#include "engine/page/page_geometry.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <climits>
#include <cmath>
#include <string>

namespace engine::page {
namespace {

// Wraps the entries in a direct page dictionary with no /Parent, so only the page's own entries
// are read and nothing is inherited.
PageGeometry FromEntries(const std::string& entries) {
  return PageGeometry::FromDict(QPDFObjectHandle::parse("<< /Type /Page " + entries + " >>"));
}

// Width and height are expected after the page's rotation is applied, and rotation is counted in
// quarter turns (0 to 3).
struct SizeCase {
  const char* entries;
  float width;
  float height;
  int rotation;
};

TEST(PageGeometryTest, SizeAndRotationFromEntries) {
  // A MediaBox that is not four numbers, or has zero area, falls back to 612 by 792, while
  // reversed corners give the same size. A CropBox is clipped to the MediaBox, so [-100 -100 100
  // 100] gives 100 by 100, and one lying fully outside gives 0 by 0, not the fallback. Rotate is
  // rounded down to quarter turns and wrapped: 135 gives 1, -90 gives 3, and 450 gives 1. A name
  // or an out-of-range number gives 0.
  const SizeCase cases[] = {
      {"", 612, 792, 0},
      {"/MediaBox [0 0 0 0]", 612, 792, 0},
      {"/MediaBox [0 0 612]", 612, 792, 0},
      {"/MediaBox [0 0 612 792 5]", 612, 792, 0},
      {"/MediaBox 5", 612, 792, 0},
      {"/MediaBox [612 792 0 0]", 612, 792, 0},
      {"/MediaBox [0 0 200 /X]", 612, 792, 0},
      {"/MediaBox [(a) 0 200 300]", 200, 300, 0},
      {"/MediaBox [10 20 210 320]", 200, 300, 0},
      {"/MediaBox [0 0 595.3 842]", 595.3f, 842, 0},
      {"/MediaBox [0 0 612 792] /Rotate 90", 792, 612, 1},
      {"/MediaBox [0 0 612 792] /Rotate 180", 612, 792, 2},
      {"/MediaBox [0 0 612 792] /Rotate 270", 792, 612, 3},
      {"/MediaBox [0 0 612 792] /Rotate -90", 792, 612, 3},
      {"/MediaBox [0 0 612 792] /Rotate 45", 612, 792, 0},
      {"/MediaBox [0 0 612 792] /Rotate 135", 792, 612, 1},
      {"/MediaBox [0 0 612 792] /Rotate 450", 792, 612, 1},
      {"/MediaBox [0 0 612 792] /Rotate 90.9", 792, 612, 1},
      {"/MediaBox [0 0 612 792] /Rotate -180", 612, 792, 2},
      {"/MediaBox [0 0 612 792] /Rotate /R90", 612, 792, 0},
      {"/MediaBox [0 0 612 792] /Rotate 100000000000000000000.0", 612, 792, 0},
      {"/MediaBox [0 0 612 792] /CropBox [100 100 400 500]", 300, 400, 0},
      {"/MediaBox [0 0 612 792] /CropBox [400 500 100 100]", 300, 400, 0},
      {"/MediaBox [0 0 612 792] /CropBox [-100 -100 100 100]", 100, 100, 0},
      {"/MediaBox [0 0 612 792] /CropBox [700 800 900 900]", 0, 0, 0},
      {"/MediaBox [0 0 612 792] /CropBox [0 0 0 0]", 612, 792, 0},
      {"/MediaBox [0 0 612 792] /CropBox [0 0 10]", 612, 792, 0},
      {"/CropBox [100 100 400 500] /Rotate 90", 400, 300, 1},
  };
  // Exact float equality holds because the expected literals, such as 595.3f, are rounded to
  // single precision the same way as the fields.
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.entries);
    const PageGeometry g = FromEntries(c.entries);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.rotation, c.rotation);
  }
}

// 595.3 read as a double would not equal this value; the field keeps only the float rounding of
// it.
TEST(PageGeometryTest, SizesAreSinglePrecision) {
  const PageGeometry g = FromEntries("/MediaBox [0 0 595.3 841.9]");
  EXPECT_EQ(static_cast<double>(g.width), 595.29998779296875);
}

// The page inherits MediaBox and Rotate from the root and CropBox from the middle node. The 100 by
// 200 crop inside the 300 by 400 media, turned 90, gives 200 wide and 100 high.
TEST(PageGeometryTest, EntriesInheritAlongParentAndStopAtCycles) {
  std::shared_ptr<QPDF> pdf = QPDF::create();
  pdf->emptyPDF();
  QPDFObjectHandle root = pdf->makeIndirectObject(
      QPDFObjectHandle::parse("<< /Type /Pages /MediaBox [0 0 300 400] /Rotate 90 >>"));
  QPDFObjectHandle middle =
      pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /CropBox [0 0 100 200] >>"));
  middle.replaceKey("/Parent", root);
  QPDFObjectHandle page = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
  page.replaceKey("/Parent", middle);

  PageGeometry g = PageGeometry::FromDict(page);
  EXPECT_EQ(g.width, 200);
  EXPECT_EQ(g.height, 100);
  EXPECT_EQ(g.rotation, 1);

  // The page's own entry wins over an ancestor's, even when it is unusable.
  page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 0 0]"));
  page.replaceKey("/CropBox", QPDFObjectHandle::parse("[0 0 50]"));
  g = PageGeometry::FromDict(page);
  // The unusable own MediaBox falls back to 612 by 792 instead of taking the root's box. The
  // malformed own CropBox hides the middle node's crop. The inherited Rotate 90 still turns the
  // result to 792 by 612.
  EXPECT_EQ(g.width, 792);
  EXPECT_EQ(g.height, 612);

  // A cycle ends the search: the entries count as missing.
  QPDFObjectHandle a = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
  QPDFObjectHandle b = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
  a.replaceKey("/Parent", b);
  b.replaceKey("/Parent", a);
  QPDFObjectHandle orphan = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
  orphan.replaceKey("/Parent", a);
  g = PageGeometry::FromDict(orphan);
  EXPECT_EQ(g.width, 612);
  EXPECT_EQ(g.height, 792);
  EXPECT_EQ(g.rotation, 0);

  // A page that is its own parent is the shortest cycle and also ends with defaults.
  QPDFObjectHandle self = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
  self.replaceKey("/Parent", self);
  g = PageGeometry::FromDict(self);
  EXPECT_EQ(g.width, 612);
}

// rotate is the caller's quarter turns, sx, sy, w and h are the device rectangle, x and y are the
// page point, and dx and dy are the expected device pixel.
struct MapCase {
  const char* entries;
  int rotate;
  int sx, sy, w, h;
  double x, y;
  int dx, dy;
};

TEST(PageGeometryTest, PageToDeviceTable) {
  const char* letter = "/MediaBox [0 0 612 792]";
  const char* crop = "/MediaBox [0 0 612 792] /CropBox [100 100 400 500]";
  const char* outside = "/MediaBox [0 0 612 792] /CropBox [700 800 900 900]";
  const char* turned = "/MediaBox [0 0 612 792] /Rotate 90";
  // With letter at rotate 0, (100,700) maps to (100, 792-700=92), and doubling the device size
  // doubles both, giving (200,184). A page /Rotate 90 adds to the caller's rotate, so turned at 0
  // matches letter at 1. Halves round away from zero: 0.5 gives 1, and 9.5 minus 20 gives -11.
  // Rotate 5 and -4 act like 1 and 0, but -1 and -5 send every point to (0,0). Huge values clamp
  // to the int range, and NaN gives (0,0).
  const MapCase cases[] = {
      {letter, 0, 0, 0, 612, 792, 0, 0, 0, 792},
      {letter, 0, 0, 0, 612, 792, 100, 700, 100, 92},
      {letter, 0, 0, 0, 1224, 1584, 100, 700, 200, 184},
      {letter, 0, 10, 20, 612, 792, 0, 0, 10, 812},
      {letter, 1, 0, 0, 792, 612, 0, 0, 0, 0},
      {letter, 1, 0, 0, 792, 612, 100, 700, 700, 100},
      {letter, 2, 0, 0, 612, 792, 100, 700, 512, 700},
      {letter, 3, 0, 0, 792, 612, 100, 700, 92, 512},
      {turned, 0, 0, 0, 792, 612, 0, 0, 0, 0},
      {turned, 0, 0, 0, 792, 612, 100, 700, 700, 100},
      {crop, 0, 0, 0, 300, 400, 100, 100, 0, 400},
      {crop, 0, 0, 0, 300, 400, 400, 500, 300, 0},
      {outside, 0, 0, 0, 300, 400, 10.5, -2.5, 11, -3},
      {letter, 0, 0, 0, 612, 792, 10.5, 791.5, 11, 1},
      {letter, 0, -20, 0, 612, 792, 9.5, 0, -11, 792},
      {letter, 5, 0, 0, 792, 612, 100, 700, 700, 100},
      {letter, -4, 0, 0, 612, 792, 100, 700, 100, 92},
      {letter, -1, 0, 0, 612, 792, 100, 700, 0, 0},
      {letter, -5, 0, 0, 612, 792, 100, 700, 0, 0},
      {letter, 0, 0, 0, -612, 792, 100, 700, -100, 92},
      {letter, 0, 0, 0, 612, 792, 1e12, -1e12, INT_MAX, INT_MAX},
      {letter, 0, 0, 0, 612, 792, -1e12, 1e12, INT_MIN, INT_MIN},
      {letter, 0, 0, 0, 612, 792, NAN, 0, 0, 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(std::string(c.entries) + " rotate " + std::to_string(c.rotate) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    const PageGeometry g = FromEntries(c.entries);
    // The 12345 sentinel shows both outputs are written in every case, including the NaN and
    // degenerate ones.
    int dx = 12345, dy = 12345;
    g.PageToDevice(c.sx, c.sy, c.w, c.h, c.rotate, c.x, c.y, &dx, &dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
}

// These calls invert the forward table rows: device (100,92) at rotate 0 and (700,100) at rotate 1
// both return page point (100,700).
TEST(PageGeometryTest, DeviceToPage) {
  const PageGeometry letter = FromEntries("/MediaBox [0 0 612 792]");
  double x = 0, y = 0;
  letter.DeviceToPage(0, 0, 612, 792, 0, 100, 92, &x, &y);
  EXPECT_EQ(x, 100.0);
  EXPECT_EQ(y, 700.0);
  letter.DeviceToPage(0, 0, 792, 612, 1, 700, 100, &x, &y);
  EXPECT_EQ(x, 100.0);
  EXPECT_EQ(y, 700.0);
  // Not invertible: the device point comes back unchanged.
  letter.DeviceToPage(0, 0, 612, 792, -1, 7, 9, &x, &y);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 9.0);
  // A zero device width leaves nothing to divide by, so the device point comes back unchanged, as
  // with rotate -1.
  letter.DeviceToPage(0, 0, 0, 792, 0, 7, 9, &x, &y);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 9.0);
  // A zero-sized page maps by the identity both ways.
  const PageGeometry empty = FromEntries("/MediaBox [0 0 612 792] /CropBox [700 800 900 900]");
  empty.DeviceToPage(0, 0, 300, 400, 0, 7, 9, &x, &y);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 9.0);
  // Device coordinates go through single precision.
  empty.DeviceToPage(0, 0, 300, 400, 0, 16777217, 0, &x, &y);
  EXPECT_EQ(x, 16777216.0);
}

TEST(PageGeometryTest, RotationZeroMatrixMapsEverythingToOrigin) {
  const PageGeometry g = FromEntries("");
  // With rotate -2 the scale terms and offsets are all zero, which matches the forward mapping
  // sending every point to (0,0) for negative rotations that are not multiples of four.
  const geom::Matrix m = g.DeviceMatrix(3, 4, 100, 100, -2);
  EXPECT_EQ(m.a, 0);
  EXPECT_EQ(m.d, 0);
  EXPECT_EQ(m.e, 0);
  EXPECT_EQ(m.f, 0);
}

}  // namespace
}  // namespace engine::page
