// Image sampling for device pixels far outside a thin image: the point is clamped to the
// image's edge column, whatever its distance.
#include "engine/render/image_source.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace engine::render
