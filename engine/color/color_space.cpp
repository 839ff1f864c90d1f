// The defaults every colour space shares, and the document-level entry for resolving one.
#include "engine/color/color_space.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/color/color_space_cache.h"
#include "engine/doc/document.h"

namespace engine::color {

// Zero for each of the `components()` values; subclasses override this where zeros are not the
// initial colour.
void ColorSpace::InitialColor(float* out) const { std::fill(out, out + components(), 0.0f); }

// Ignores both the component index and the bit depth, so every component of a space that does not
// override this maps samples onto [0, 1].
void ColorSpace::DefaultDecode(int i, int bits_per_component, float* low, float* high) const {
  *low = 0;
  *high = 1;
}

// Pixel i starts at in[i * n]; each ToRGB result is rounded to bytes by UnitToByte, three bytes
// per pixel.
void ColorSpace::ToRGBRow(const float* in, int count, uint8_t* rgb_out) const {
  const int n = components();
  float rgb[3];
  for (int i = 0; i < count; ++i) {
    ToRGB(in + static_cast<size_t>(i) * n, rgb);
    rgb_out[3 * i] = UnitToByte(rgb[0]);
    rgb_out[3 * i + 1] = UnitToByte(rgb[1]);
    rgb_out[3 * i + 2] = UnitToByte(rgb[2]);
  }
}

void ColorSpace::ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const {
  const int n = components();
  if (n <= 0) return;
  float low[kMaxComponents];
  float scale[kMaxComponents];
  // Each sample v decodes to low + v * scale; with the default [0, 1], 128 gives 128 / 255, about
  // 0.502.
  for (int i = 0; i < n && i < kMaxComponents; ++i) {
    float high;
    DefaultDecode(i, 8, &low[i], &high);
    scale[i] = (high - low[i]) / 255.0f;
  }
  if (n == 1) {
    // Built once per space object from the decode range of the first call: all 256 sample values
    // go through ToRGBRow, giving 3 bytes per value that later rows copy by index.
    std::call_once(table8_once_, [&] {
      table8_ = std::make_unique<uint8_t[]>(256 * 3);
      float values[256];
      for (int v = 0; v < 256; ++v) values[v] = low[0] + v * scale[0];
      ToRGBRow(values, 256, table8_.get());
    });
    const uint8_t* table = table8_.get();
    for (int i = 0; i < count; ++i) {
      const uint8_t* entry = table + 3 * in[i];
      rgb_out[3 * i] = entry[0];
      rgb_out[3 * i + 1] = entry[1];
      rgb_out[3 * i + 2] = entry[2];
    }
    return;
  }
  if (n > kMaxComponents) return;
  // Converted in chunks so the decoded floats stay small whatever the row width.
  constexpr int kChunk = 256;
  std::vector<float> values(static_cast<size_t>(kChunk) * n);
  // With count 600, chunks hold 256, 256 and 88 pixels; j % n picks the component of interleaved
  // sample j.
  for (int start = 0; start < count; start += kChunk) {
    const int pixels = std::min(kChunk, count - start);
    const uint8_t* src = in + static_cast<size_t>(start) * n;
    for (int j = 0; j < pixels * n; ++j) {
      const int c = j % n;
      values[j] = low[c] + src[j] * scale[c];
    }
    ToRGBRow(values.data(), pixels, rgb_out + static_cast<size_t>(start) * 3);
  }
}

std::shared_ptr<const ColorSpace> ResolveColorSpace(doc::Document& document,
                                                    const QPDFObjectHandle& object,
                                                    const QPDFObjectHandle& resources) {
  // Both entries hand off to the document's ColorSpaceCache, which holds the cached spaces.
  return document.cache<ColorSpaceCache>().Resolve(object, resources);
}

std::shared_ptr<const ColorSpace> DeviceOrDefault(doc::Document& document,
                                                  const std::shared_ptr<const ColorSpace>& device,
                                                  const QPDFObjectHandle& resources) {
  return document.cache<ColorSpaceCache>().DeviceOrDefault(device, resources);
}

}  // namespace engine::color
