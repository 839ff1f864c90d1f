// Mesh shadings (types 4 to 7): decoding packed vertex data, Gouraud colours, patches,
// continuation flags, malformed parameters and hostile sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/shading/shading_source.h"
#include "tests/engine/render/shading/shading_test_support.h"

namespace engine::render {
namespace {

// Coordinates and components are 8-bit and decode to themselves (colour components to
// 0..1), so data bytes read as device pixels.
const char kRgbMesh[] =
    "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
    "/Decode [0 255 0 255 0 1 0 1 0 1]";
// Each vertex here is a flag, x, y and one parametric value t decoded to 0..1; the function turns
// t into a colour running from red at t = 0 to blue at t = 1.
const char kParametricMesh[] =
    "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
    "/Decode [0 255 0 255 0 1] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] "
    "/C1 [0 0 1] /N 1 >>";

// Narrows each value to one char, keeping the order, so only values in 0..255 keep their meaning
// as bytes.
std::string Bytes(const std::vector<int>& values) {
  std::string data;
  for (int v : values) data.push_back(static_cast<char>(v));
  return data;
}

// The twelve boundary points of the square patch whose p[i][j] is at
// (x0 + 30 i, y0 + 30 j), in the order patch data lists them.
std::vector<int> SquareBoundary(int x0, int y0) {
  // Walks the boundary up the i = 0 side, across j = 3, down the i = 3 side and back along j = 0,
  // stopping one point before the start. With x0 = y0 = 10 the points run (10,10), (10,40),
  // (10,70), (10,100), (40,100) and so on, so the patch covers 10..100 on both axes.
  const int order[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                            {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  std::vector<int> points;
  for (const auto& ij : order) {
    points.push_back(x0 + 30 * ij[0]);
    points.push_back(y0 + 30 * ij[1]);
  }
  return points;
}

// Packs (value, bit count) fields big-endian, padding each group to a byte boundary.
std::vector<int> PackAligned(const std::vector<std::vector<std::pair<int, int>>>& groups) {
  std::vector<int> bytes;
  for (const auto& group : groups) {
    // Holds at most seven pending bits between bytes, because a full eight are flushed at once, so
    // 64 bits are never exceeded.
    uint64_t bits = 0;
    int count = 0;
    for (const auto& [value, width] : group) {
      // Takes the field's bits from the most significant down, so a field wider than 8 bits spans
      // bytes with its high part first.
      for (int i = width - 1; i >= 0; --i) {
        bits = (bits << 1) | ((value >> i) & 1);
        if (++count == 8) {
          bytes.push_back(static_cast<int>(bits));
          bits = 0;
          count = 0;
        }
      }
    }
    // Zero-fills the tail of a partial byte so the next group starts on a fresh byte: a 22-bit
    // vertex of 2 + 8 + 8 + 4 bits becomes three bytes, with two padding bits.
    if (count > 0) bytes.push_back(static_cast<int>(bits << (8 - count)));
  }
  return bytes;
}

// Takes the first vector by value and appends to that copy, so calls can nest without changing
// their arguments.
std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MeshShadingTest : public ::testing::Test {
 protected:
  // Wraps the entries in a stream dictionary with the given ShadingType and uses the bytes as its
  // data. The source is then built with null resources, the identity matrix, no background and,
  // unless another area is given, a 256 by 256 device area.
  std::unique_ptr<PaintSource> Make(int type, const std::string& entries,
                                    const std::vector<int>& data,
                                    const geom::IntRect& area = {0, 0, 256, 256}) {
    QPDFObjectHandle stream =
        doc_.Stream("<< /ShadingType " + std::to_string(type) + " " + entries + " >>", Bytes(data));
    return MakeShadingSource(doc_.document(), stream, QPDFObjectHandle::newNull(), geom::Matrix(),
                             false, area);
  }

  ShadingTestDocument doc_;
};

// One device pixel to read and the colour expected there.
struct Probe {
  int x, y;
  Rgba expected;
};

// Reads each probe as a single pixel and checks it with Near: colour channels may differ by up to
// 3 but alpha must match exactly, and an expected alpha of 0 ignores colour. A failure names the
// pixel and both colours.
void ExpectPixels(const PaintSource& source, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    const Rgba actual = PixelAt(source, p.x, p.y);
    EXPECT_TRUE(Near(actual, p.expected))
        << p.x << "," << p.y << ": " << ToString(actual) << " expected " << ToString(p.expected);
  }
}

TEST_F(MeshShadingTest, MeshesPaintTheirTrianglesAndPatches) {
  struct Case {
    const char* name;
    int type;
    std::string entries;
    std::vector<int> data;
    std::vector<Probe> probes;
  };
  // Type 4 vertices are a flag byte, x, y and three colour bytes. In the first case the fourth
  // vertex, green at (90,90) with flag 1, joins the last two vertices (90,10) and (10,90), so
  // (80,80) is mostly green. With flag 2, the third case's (5,95) joins the previous triangle's
  // first and third vertices, and (8,60), left of x = 10, lies only in that new triangle, blending
  // its blue first vertex with red.
  const std::vector<Case> cases = {
      {"free-form triangle with a continuation",
       4,
       kRgbMesh,
       {0, 10, 10, 255, 0, 0, 0, 90, 10, 255, 0, 0, 0, 10, 90, 255, 0, 0, 1, 90, 90, 0, 255, 0},
       {{20, 20, {255, 0, 0, 255}},
        {80, 80, {61, 194, 0, 255}},
        {5, 5, {0, 0, 0, 0}},
        {95, 50, {0, 0, 0, 0}}}},
      {"free-form Gouraud colours",
       4,
       kRgbMesh,
       {0, 0, 0, 255, 0, 0, 0, 100, 0, 0, 255, 0, 0, 0, 100, 0, 0, 255},
       {{20, 30, {125, 52, 78, 255}}, {60, 60, {0, 0, 0, 0}}}},
      {"free-form flag 2 keeps the first vertex",
       4,
       kRgbMesh,
       {0, 10, 10, 0, 0, 255, 0, 90, 10, 255, 0, 0, 0, 10, 90, 255, 0, 0, 2, 5, 95, 255, 0, 0},
       {{8, 60, {156, 0, 99, 255}}}},
      {"parametric free-form triangle",
       4,
       kParametricMesh,
       {0, 0, 0, 0, 0, 200, 0, 255, 0, 0, 200, 0},
       {{49, 10, {192, 0, 63, 255}}, {150, 150, {0, 0, 0, 0}}}},
      {"lattice",
       5,
       "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 2 "
       "/Decode [0 255 0 255 0 1 0 1 0 1]",
       {0, 0, 0, 255, 0, 100, 0, 0, 255, 0, 0, 100, 0, 255, 0, 100, 100, 0, 255, 0},
       {{50, 50, {0, 255, 0, 255}}, {150, 50, {0, 0, 0, 0}}}},
      {"Coons patch of one colour and a continuation along its v = 1 edge",
       6,
       kRgbMesh,
       Concat(Concat(Concat({0}, SquareBoundary(10, 10)),
                     {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}),
              {1,   100, 130, 100, 160, 100, 190, 70, 190, 40, 190, 10,
               190, 10,  160, 10,  130, 255, 0,   0,  255, 0,  0}),
       {{50, 50, {0, 0, 255, 255}},
        {12, 98, {0, 0, 255, 255}},
        {5, 5, {0, 0, 0, 0}},
        {50, 145, {129, 0, 126, 255}},
        {50, 188, {251, 0, 4, 255}}}},
      {"parametric tensor-product patch",
       7,
       kParametricMesh,
       Concat(Concat(Concat({0}, SquareBoundary(10, 10)), {40, 40, 40, 70, 70, 70, 70, 40}),
              {0, 0, 255, 255}),
       {{55, 50, {126, 0, 129, 255}}, {11, 80, {254, 0, 1, 255}}, {120, 50, {0, 0, 0, 0}}}},
  };
  // Colours are read at pixel centres. In the Gouraud case (20.5,30.5) has weights 0.49 red, 0.205
  // green and 0.305 blue, about (125,52,78). In the parametric triangle, (49,10) has t = 49.5 /
  // 200 ≈ 0.2475, about (192,0,63). The tensor patch's corner t values are 0, 0, 1, 1 for c00,
  // c03, c33, c30, so (55,50) has t ≈ (55.5 − 10) / 90 ≈ 0.506.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Coons continuation with flag 1 supplies only eight new points and two new corner
    // colours. It shares the first patch's v = 1 edge at y = 100, so the second patch spans y =
    // 100..190 and shades from blue on that edge to red at y = 190.
    auto source = Make(c.type, c.entries, c.data);
    // ASSERT_NE returns from the whole test body, so a null source also skips every later case.
    ASSERT_NE(source, nullptr);
    ExpectPixels(*source, c.probes);
  }
}

TEST_F(MeshShadingTest, PatchesAreColouredAlongUAndV) {
  // Corner colours c00 (u=0, v=0) red, c03 (u=0, v=1) green, c33 blue, c30 black; p[i][j]
  // steps x with i (u) and y with j (v).
  auto source =
      Make(6, kRgbMesh,
           Concat(Concat({0}, SquareBoundary(10, 10)), {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}));
  ASSERT_NE(source, nullptr);
  // Each probe sits one pixel inside a corner, so it reads close to that corner's colour but not
  // exactly it, e.g. 249 blue at (99,99).
  ExpectPixels(*source, {{10, 10, {254, 0, 0, 255}},
                         {10, 99, {1, 252, 0, 255}},
                         {99, 99, {0, 2, 249, 255}},
                         {99, 10, {3, 0, 0, 255}}});
}

// Each vertex (types 4 and 5) and each patch (types 6 and 7) starts on a byte boundary.
TEST_F(MeshShadingTest, VerticesAndPatchesStartOnByteBoundaries) {
  // A 2-bit flag and a 4-bit component leave each record short of a byte multiple. A triangle
  // vertex is 22 bits (3 bytes), a lattice vertex 20 bits (3 bytes) and a patch 2 + 24 × 8 + 4 × 4
  // = 210 bits (27 bytes), so a decoder that does not realign would misplace every record after
  // the first.
  const std::string gray =
      "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 4 /BitsPerFlag 2 ";
  auto triangle = Make(4, gray + "/Decode [0 255 0 255 0 1]",
                       PackAligned({{{0, 2}, {10, 8}, {10, 8}, {0, 4}},
                                    {{0, 2}, {190, 8}, {10, 8}, {0, 4}},
                                    {{0, 2}, {10, 8}, {190, 8}, {0, 4}}}));
  ASSERT_NE(triangle, nullptr);
  // Component 0 decodes to black over the triangle (10,10), (190,10), (10,190); (150,150) lies
  // past its long edge.
  ExpectPixels(*triangle, {{30, 30, {0, 0, 0, 255}}, {150, 150, {0, 0, 0, 0}}});

  auto lattice = Make(5,
                      "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 4 "
                      "/VerticesPerRow 2 /Decode [0 255 0 255 0 1]",
                      PackAligned({{{10, 8}, {10, 8}, {15, 4}},
                                   {{190, 8}, {10, 8}, {15, 4}},
                                   {{10, 8}, {190, 8}, {15, 4}},
                                   {{190, 8}, {190, 8}, {15, 4}}}));
  ASSERT_NE(lattice, nullptr);
  // The 4-bit value 15 is the largest code and decodes to the top of its 0..1 range, giving white;
  // (195,100) is beyond x = 190.
  ExpectPixels(*lattice, {{100, 100, {255, 255, 255, 255}}, {195, 100, {0, 0, 0, 0}}});

  std::vector<std::vector<std::pair<int, int>>> patches;
  // Two patches cover 10..100 and 110..200 on both axes, so the second is read from byte 27 and
  // (150,50) falls in neither.
  for (int origin : {10, 110}) {
    std::vector<std::pair<int, int>> patch = {{0, 2}};
    for (int v : SquareBoundary(origin, origin)) patch.push_back({v, 8});
    for (int k = 0; k < 4; ++k) patch.push_back({15, 4});
    patches.push_back(patch);
  }
  auto coons = Make(6, gray + "/Decode [0 255 0 255 0 1]", PackAligned(patches));
  ASSERT_NE(coons, nullptr);
  ExpectPixels(
      *coons,
      {{50, 50, {255, 255, 255, 255}}, {150, 150, {255, 255, 255, 255}}, {150, 50, {0, 0, 0, 0}}});
}

TEST_F(MeshShadingTest, TruncatedDataPaintsWhatIsComplete) {
  // The 22 bytes hold three whole vertices and a flag-1 vertex missing its last two colour bytes.
  // The red first triangle is painted, and the continuation that would cover (80,80) is dropped.
  auto source = Make(4, kRgbMesh, {0, 10, 10, 255, 0,   0, 0, 90, 10, 255, 0,
                                   0, 0,  10, 90,  255, 0, 0, 1,  90, 90,  0});
  ASSERT_NE(source, nullptr);
  ExpectPixels(*source, {{20, 20, {255, 0, 0, 255}}, {80, 80, {0, 0, 0, 0}}});
  // Four bytes are far short of one 1 + 24 + 12 = 37-byte patch, yet a source is still expected.
  EXPECT_NE(Make(6, kRgbMesh, {0, 1, 2, 3}), nullptr);
  // A row length of a million with only three bytes of data is likewise not an error.
  EXPECT_NE(Make(5,
                 "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                 "/VerticesPerRow 1000000 /Decode [0 1 0 1 0 1]",
                 {1, 2, 3}),
            nullptr);
}

TEST_F(MeshShadingTest, MalformedMeshParametersGiveNull) {
  // Each dictionary breaks one rule: no BitsPerCoordinate, a coordinate width of 0 or 33, a
  // component width of 17, no BitsPerFlag for type 4, a Decode of 8 numbers where two coordinates
  // and three components need 10, no Decode, and a Decode holding a name.
  const std::string cases[] = {
      "/ColorSpace /DeviceRGB /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 0 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 1 0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 33 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 1 0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 17 /BitsPerFlag 8 "
      "/Decode [0 1 0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/Decode [0 1 0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 1 0 1 0 1 0 1]",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8",
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 1 0 1 0 1 0 1 0 /x]",
  };
  for (const std::string& entries : cases) {
    SCOPED_TRACE(entries);
    EXPECT_EQ(Make(4, entries, {0, 0, 0, 0, 0, 0}), nullptr);
  }
  // A lattice of one vertex per row with no data also gives null.
  EXPECT_EQ(Make(5,
                 "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                 "/VerticesPerRow 1 /Decode [0 1 0 1 0 1 0 1 0 1]",
                 {}),
            nullptr);
  // The same entries as a plain dictionary with no stream data give null.
  EXPECT_EQ(MakeShadingSource(
                doc_.document(),
                QPDFObjectHandle::parse(std::string("<< /ShadingType 4 ") + kRgbMesh + " >>"),
                QPDFObjectHandle::newNull(), geom::Matrix(), false, {0, 0, 9, 9}),
            nullptr);
}

TEST_F(MeshShadingTest, HostileMeshesStayBounded) {
  // Thousands of patches each covering the whole area, on a device area far beyond the
  // tile cap, with 32-bit coordinates decoding to extreme values.
  std::vector<int> patch =
      Concat(Concat({0}, SquareBoundary(0, 0)), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  std::vector<int> patches;
  // Each patch is 37 bytes, so 1500 copies make 55,500 bytes of identical patches.
  for (int k = 0; k < 1500; ++k) patches.insert(patches.end(), patch.begin(), patch.end());
  auto source = Make(6, kRgbMesh, patches, {-100000, -100000, 100000, 100000});
  ASSERT_NE(source, nullptr);
  // Four bytes per pixel for a 1000-pixel row, reused by both Generate calls below.
  std::vector<uint8_t> row(4 * 1000);
  // Only completion is checked; the row straddles x = 0 and its output is not compared.
  source->Generate(-500, 0, 1000, row.data());

  std::vector<int> extreme;
  for (int k = 0; k < 200; ++k) {
    // The 28-byte block is repeated 200 times, 5600 bytes in all.
    extreme = Concat(extreme, {0,   255, 255, 255, 255, 0, 0, 0,   0,   255, 0, 128, 128, 128,
                               128, 0,   0,   0,   0,   0, 0, 255, 255, 0,   0, 255, 255, 255});
  }
  // 1 followed by 38 zeros, 10^38 written in plain digits.
  const std::string huge = "1" + std::string(38, '0') + ".0";
  // Coordinates decode across ±10^38, so 32-bit codes away from the middle of their range land at
  // huge device positions.
  auto wild = Make(4,
                   "/ColorSpace /DeviceRGB /BitsPerCoordinate 32 /BitsPerComponent 8 "
                   "/BitsPerFlag 8 /Decode [-" +
                       huge + " " + huge + " -" + huge + " " + huge + " 0 1 0 1 0 1]",
                   extreme, {0, 0, 300, 300});
  ASSERT_NE(wild, nullptr);
  // Again only completion of the 300-pixel row is checked.
  wild->Generate(0, 150, 300, row.data());
}

}  // namespace
}  // namespace engine::render
