// Indexed colour spaces: one component that picks an entry of a colour table over a base
// space. The table is converted to RGB once, when the space is made.
#ifndef ENGINE_COLOR_INDEXED_COLOR_SPACE_H_
#define ENGINE_COLOR_INDEXED_COLOR_SPACE_H_

#include <memory>
#include <string>
#include <vector>

#include "engine/color/color_space.h"

namespace engine::color {

class IndexedSpace : public ColorSpace {
 public:
  // `lookup` holds the table bytes, (hival + 1) entries of base->components() bytes each
  // (a short table is padded with zeros). `hival` is in [0, 255].
  IndexedSpace(std::shared_ptr<const ColorSpace> base, int hival, const std::string& lookup);

  Family family() const override { return Family::kIndexed; }
  int components() const override { return 1; }
  // Indexes are rounded and clamped to [0, hival].
  void ToRGB(const float* in, float* rgb) const override;
  void DefaultDecode(int i, int bits_per_component, float* low, float* high) const override;
  // An Indexed space over a space that paints nothing paints nothing either.
  bool PaintsNothing() const override { return base_->PaintsNothing(); }
  void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const override;
  void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const override;

  const std::shared_ptr<const ColorSpace>& base() const { return base_; }
  int hival() const { return hival_; }
  // The base space's components of entry `index` (clamped), `base()->components()` values.
  void BaseComponents(int index, float* out) const;

 private:
  int Index(float value) const;

  std::shared_ptr<const ColorSpace> base_;
  int hival_;
  // Per entry: the base components, and the RGB as floats and as bytes.
  std::vector<float> components_;
  std::vector<float> rgb_;
  std::vector<uint8_t> rgb8_;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_INDEXED_COLOR_SPACE_H_
