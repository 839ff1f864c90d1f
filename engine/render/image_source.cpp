// Image sampling for device pixels.
#include "engine/render/image_source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::render {

ImageSource::ImageSource(const image::DecodedImage& image, const geom::Matrix& image_to_device,
                         bool smooth, Rgba stencil_color)
    : image_(image), stencil_(stencil_color) {
  const double a = image_to_device.a, b = image_to_device.b, c = image_to_device.c,
               d = image_to_device.d, e = image_to_device.e, f = image_to_device.f;
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) {
    std::fill(inverse_, inverse_ + 6, 0.0);
  } else {
    inverse_[0] = d / det;
    inverse_[1] = -b / det;
    inverse_[2] = -c / det;
    inverse_[3] = a / det;
    inverse_[4] = (c * f - d * e) / det;
    inverse_[5] = (b * e - a * f) / det;
  }
  // Smoothing only pays where the image is enlarged (reduced images are decoded near their
  // device size already), and an image enlarged many times without asking for
  // interpolation keeps its pixels crisp, as viewers show it.
  const double enlargement = std::sqrt(std::fabs(det));
  smooth_ = smooth && enlargement > 1.0 && (image.interpolate || enlargement < 2.0);
}

void ImageSource::Sample(double u, double v, uint8_t* out) const {
  const int w = image_.width, h = image_.height;
  const uint8_t* pixels = image_.rgba.data();
  if (!smooth_) {
    // Clamped as doubles: a point far outside a thin image is beyond the range of int.
    const int x = static_cast<int>(std::clamp(std::floor(u), 0.0, static_cast<double>(w - 1)));
    const int y = static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(h - 1)));
    std::copy_n(pixels + (static_cast<size_t>(y) * w + x) * 4, 4, out);
    return;
  }
  u = std::clamp(u - 0.5, 0.0, static_cast<double>(w - 1));
  v = std::clamp(v - 0.5, 0.0, static_cast<double>(h - 1));
  const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const int fx = static_cast<int>((u - x0) * 256), fy = static_cast<int>((v - y0) * 256);
  const uint8_t* p00 = pixels + (static_cast<size_t>(y0) * w + x0) * 4;
  const uint8_t* p01 = pixels + (static_cast<size_t>(y0) * w + x1) * 4;
  const uint8_t* p10 = pixels + (static_cast<size_t>(y1) * w + x0) * 4;
  const uint8_t* p11 = pixels + (static_cast<size_t>(y1) * w + x1) * 4;
  const int weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
  const uint8_t* corners[4] = {p00, p01, p10, p11};
  if ((p00[3] & p01[3] & p10[3] & p11[3]) == 255) {
    // Opaque texels: the premultiplied sums below reduce to plain weighted sums.
    for (int c = 0; c < 3; ++c) {
      const int sum =
          weights[0] * p00[c] + weights[1] * p01[c] + weights[2] * p10[c] + weights[3] * p11[c];
      out[c] = static_cast<uint8_t>(sum >> 16);
    }
    out[3] = 255;
    return;
  }
  // Interpolate premultiplied, so that transparent texels do not bleed their colour.
  int64_t premul[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const int64_t wa = static_cast<int64_t>(weights[k]) * corners[k][3];
    for (int c = 0; c < 3; ++c) premul[c] += corners[k][c] * wa / 255;
    premul[3] += wa;
  }
  const int alpha = static_cast<int>(premul[3] >> 16);
  out[3] = static_cast<uint8_t>(alpha);
  for (int c = 0; c < 3; ++c) {
    out[c] =
        alpha == 0 ? 0 : static_cast<uint8_t>(std::min<int64_t>(255, premul[c] * 255 / premul[3]));
  }
}

void ImageSource::Generate(int x, int y, int length, uint8_t* rgba) const {
  const double px = x + 0.5, py = y + 0.5;
  double u = inverse_[0] * px + inverse_[2] * py + inverse_[4];
  double v = inverse_[1] * px + inverse_[3] * py + inverse_[5];
  const bool empty = image_.width <= 0 || image_.height <= 0;
  if (!smooth_ && !empty) return GenerateNearest(u, v, length, rgba);
  for (int i = 0; i < length; ++i, rgba += 4) {
    if (empty || !std::isfinite(u) || !std::isfinite(v)) {
      rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    } else {
      Sample(u, v, rgba);
      if (image_.is_stencil) {
        rgba[0] = stencil_.r;
        rgba[1] = stencil_.g;
        rgba[2] = stencil_.b;
      }
    }
    u += inverse_[0];
    v += inverse_[1];
  }
}

namespace {

// The pixel index of finite coordinate `value` in an axis whose last pixel is `max`:
// truncating a value clamped to 0 and above is flooring it, and min and max of finite values
// compile to single instructions.
size_t PixelIndex(double value, double max) {
  return static_cast<size_t>(static_cast<int>(std::min(std::max(value, 0.0), max)));
}

}  // namespace

// Sample's unsmoothed case for a whole run, without a call and floor per pixel: most images
// are drawn unsmoothed, and scans cover whole pages. Everything the loop reads is held in
// locals, as the byte stores could otherwise alias the image's fields.
void ImageSource::GenerateNearest(double u, double v, int length, uint8_t* rgba) const {
  const size_t w = image_.width;
  const double max_x = image_.width - 1, max_y = image_.height - 1;
  const double du = inverse_[0], dv = inverse_[1];
  const uint8_t* pixels = image_.rgba.data();
  const bool stencil = image_.is_stencil;
  const Rgba colour = stencil_;
  // `texel(u, v)`: the image pixel at (u, v), or null where a coordinate is not finite.
  const auto run = [&](auto texel) {
    for (int i = 0; i < length; ++i, rgba += 4, u += du, v += dv) {
      const uint8_t* pixel = texel(u, v);
      if (!pixel) {
        std::memset(rgba, 0, 4);
        continue;
      }
      std::memcpy(rgba, pixel, 4);
      if (stencil) {
        rgba[0] = colour.r;
        rgba[1] = colour.g;
        rgba[2] = colour.b;
      }
    }
  };
  if (dv == 0 && std::isfinite(v)) {
    // An upright image: the whole run reads one image row.
    const uint8_t* row = pixels + PixelIndex(v, max_y) * w * 4;
    run([&](double u, double) {
      return std::isfinite(u) ? row + PixelIndex(u, max_x) * 4 : nullptr;
    });
  } else {
    run([&](double u, double v) {
      return std::isfinite(u) && std::isfinite(v)
                 ? pixels + (PixelIndex(v, max_y) * w + PixelIndex(u, max_x)) * 4
                 : nullptr;
    });
  }
}

}  // namespace engine::render
