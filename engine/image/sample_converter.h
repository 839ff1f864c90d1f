// Turns rows of packed image samples into 8-bit pixels: through the Decode array and the
// colour space into RGBA (with colour-key masking), or into one channel of mask values.
#ifndef ENGINE_IMAGE_SAMPLE_CONVERTER_H_
#define ENGINE_IMAGE_SAMPLE_CONVERTER_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/image/plane.h"
#include "engine/image/sample_rows.h"

namespace engine::image {

// The output pixel per value of one-component samples of `bits` bits (8 at most): RGBA
// through `space` and the `decode` range, transparent where `color_key` (a minimum and
// maximum raw value, or empty) holds the value.
std::vector<uint8_t> ColorTable(int bits, const color::ColorSpace& space,
                                const std::vector<float>& decode,
                                const std::vector<int>& color_key);
// The mask byte per sample value of `bits` bits (8 at most), as SampleConverter's mask
// output gives it.
std::vector<uint8_t> MaskTable(int bits, float decode_low, float decode_high, bool invert);

class SampleConverter : public RowSink {
 public:
  // Colour output: RGBA pixels. `decode` holds a low and a high value per component;
  // `color_key`, when not empty, a minimum and maximum raw sample value per component:
  // pixels whose every component lies in range become transparent.
  SampleConverter(const SampleFormat& format, std::shared_ptr<const color::ColorSpace> space,
                  const std::vector<float>& decode, const std::vector<int>& color_key,
                  RowSink* out);
  // Mask output: one channel of `decode`d sample values (one component) times 255, or 255
  // minus that when `invert` (stencils and Mask streams, where 0 paints).
  SampleConverter(const SampleFormat& format, float decode_low, float decode_high, bool invert,
                  RowSink* out);

  void Row(const uint8_t* samples) override;

 private:
  uint32_t Sample(const uint8_t* row, size_t index) const;
  void ConvertGeneral(const uint8_t* samples);

  SampleFormat format_;
  std::shared_ptr<const color::ColorSpace> space_;
  std::vector<float> decode_;
  std::vector<int> color_key_;
  bool mask_ = false;
  bool invert_ = false;
  RowSink* out_;
  // One-component samples of at most 8 bits: the output pixel (4 or 1 bytes) per value.
  std::vector<uint8_t> table_;
  int out_channels_;
  // Samples of 8 bits with the default Decode convert through the space's 8-bit row path.
  bool row8_ = false;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> rgb_;
  std::vector<float> values_;
};

}  // namespace engine::image

#endif  // ENGINE_IMAGE_SAMPLE_CONVERTER_H_
