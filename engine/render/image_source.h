// A decoded image as a paint source: each device pixel is mapped back into the image and
// sampled there (bilinear for mild or requested enlargement, else nearest), clamped at the
// image's edges; the shape of the image's parallelogram comes from the rasterizer.
#ifndef ENGINE_RENDER_IMAGE_SOURCE_H_
#define ENGINE_RENDER_IMAGE_SOURCE_H_

#include "engine/geom/matrix.h"
#include "engine/image/image_decoder.h"
#include "engine/render/canvas.h"
#include "engine/render/paint_source.h"

namespace engine::render {

class ImageSource : public PaintSource {
 public:
  // `image_to_device` maps image pixel space (x right, y down, one unit per pixel) to device
  // pixels. A stencil image paints its coverage in `stencil_color`.
  ImageSource(const image::DecodedImage& image, const geom::Matrix& image_to_device, bool smooth,
              Rgba stencil_color);

  void Generate(int x, int y, int length, uint8_t* rgba) const override;

 private:
  void Sample(double u, double v, uint8_t* out) const;
  void GenerateNearest(double u, double v, int length, uint8_t* rgba) const;

  const image::DecodedImage& image_;
  // Device to image space, in double precision: a, b, c, d, e, f.
  double inverse_[6];
  bool smooth_;
  Rgba stencil_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_IMAGE_SOURCE_H_
