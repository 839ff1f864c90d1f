// Image sampling for device pixels: unsmoothed runs take the nearest image pixel, clamped
// to the image's edges (whatever the distance, even for a thin image), and stencils paint
// their coverage in the stencil colour.
#include "engine/render/image_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::render {
namespace {

TEST(ImageSourceTest, PointsFarBeyondAThinImageTakeItsEdgeColumn) {
  image::DecodedImage image;
  image.width = 2;
  image.height = 1;
  image.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  struct Case {
    const char* name;
    float origin_x;
    uint8_t red;
    uint8_t blue;
  };
  // The image is 2e-12 pixels wide: the centre of device pixel 0 lies about 5e11 image
  // pixels right of its origin, or far left of it when the image starts at x = 10.
  const Case cases[] = {
      {"far right", 0, 0, 255},
      {"far left", 10, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSource source(image, geom::Matrix(1e-12f, 0, 0, 1, c.origin_x, 0), false, Rgba());
    uint8_t pixel[4] = {0, 0, 0, 0};
    source.Generate(0, 0, 1, pixel);
    EXPECT_EQ(pixel[0], c.red);
    EXPECT_EQ(pixel[2], c.blue);
    EXPECT_EQ(pixel[3], 255);
  }
}

// A 3 by 2 image whose pixel (x, y) has red 10x + 1, green 10y + 1 and alpha 100 + x + 3y.
image::DecodedImage Numbered() {
  image::DecodedImage image;
  image.width = 3;
  image.height = 2;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint8_t pixel[4] = {static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(10 * y + 1),
                                7, static_cast<uint8_t>(100 + x + 3 * y)};
      image.rgba.insert(image.rgba.end(), pixel, pixel + 4);
    }
  }
  return image;
}

TEST(ImageSourceTest, UnsmoothedRunsTakeTheNearestPixelClampedToTheEdges) {
  struct Case {
    const char* name;
    geom::Matrix image_to_device;
    int x;
    int y;
    std::vector<std::pair<int, int>> pixels;  // the image pixel of each device pixel
  };
  const Case cases[] = {
      // Twice enlarged from x = 1: the run starts left of the image and ends right of it.
      {"enlarged",
       geom::Matrix(2, 0, 0, 2, 1, 0),
       -1,
       1,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}}},
      // Axes swapped: along a device row the image's y changes, past its bottom edge.
      {"turned", geom::Matrix(0, 1, 1, 0, 0, 0), 0, 1, {{1, 0}, {1, 1}, {1, 1}, {1, 1}}},
      // Mirrored: the run walks the image from right to left, past its left edge.
      {"mirrored", geom::Matrix(-1, 0, 0, 1, 3, 0), 0, 1, {{2, 1}, {1, 1}, {0, 1}, {0, 1}}},
  };
  const image::DecodedImage image = Numbered();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSource source(image, c.image_to_device, false, Rgba());
    std::vector<uint8_t> run(c.pixels.size() * 4);
    source.Generate(c.x, c.y, static_cast<int>(c.pixels.size()), run.data());
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      const auto [px, py] = c.pixels[i];
      EXPECT_EQ(run[4 * i], 10 * px + 1) << i;
      EXPECT_EQ(run[4 * i + 1], 10 * py + 1) << i;
      EXPECT_EQ(run[4 * i + 3], 100 + px + 3 * py) << i;
    }
  }
}

TEST(ImageSourceTest, StencilsPaintTheirCoverageInTheStencilColour) {
  image::DecodedImage image = Numbered();
  image.is_stencil = true;
  Rgba colour;
  colour.r = 200;
  colour.g = 150;
  colour.b = 100;
  const ImageSource source(image, geom::Matrix(1, 0, 0, 1, 0, 0), false, colour);
  uint8_t run[12];
  source.Generate(0, 1, 3, run);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(run[4 * x], 200);
    EXPECT_EQ(run[4 * x + 1], 150);
    EXPECT_EQ(run[4 * x + 2], 100);
    EXPECT_EQ(run[4 * x + 3], 103 + x);
  }
}

}  // namespace
}  // namespace engine::render
