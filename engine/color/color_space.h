// Colour spaces: turning component values of any PDF colour space into RGB.
#ifndef ENGINE_COLOR_COLOR_SPACE_H_
#define ENGINE_COLOR_COLOR_SPACE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <mutex>

namespace engine::doc {
class Document;
}

namespace engine::color {

enum class Family {
  kDeviceGray,
  kDeviceRGB,
  kDeviceCMYK,
  kCalGray,
  kCalRGB,
  kLab,
  kICCBased,
  kIndexed,
  kSeparation,
  kDeviceN,
  kPattern,
};

// The largest component count a colour space may have (DeviceN's limit).
constexpr int kMaxComponents = 32;

// A value in [0, 1] as a byte, rounded to nearest; below 0 (or not a number) gives 0, above
// 1 gives 255.
inline uint8_t UnitToByte(float value) {
  if (!(value > 0)) return 0;
  if (value >= 1) return 255;
  return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

class ColorSpace {
 public:
  virtual ~ColorSpace() = default;

  virtual Family family() const = 0;
  // Number of colour components an operand or an image sample has.
  virtual int components() const = 0;
  // Converts `components()` values to RGB, each in [0, 1]. Out-of-range input is clamped.
  virtual void ToRGB(const float* in, float* rgb) const = 0;
  // The initial colour that CS/cs sets (black for most spaces, 1.0 tints for
  // Separation/DeviceN, index 0 for Indexed, zeros clamped into range for Lab).
  virtual void InitialColor(float* out) const;
  // The range an image sample maps onto by default (Decode array default) for component i,
  // given the image's bits per component: [0, 1] for most, [0, 2^bpc - 1] for Indexed,
  // the Range entries for Lab and ICCBased.
  virtual void DefaultDecode(int i, int bits_per_component, float* low, float* high) const;
  // True for a Separation or DeviceN space whose every colorant is None: paints nothing.
  virtual bool PaintsNothing() const { return false; }
  // The underlying space of a Pattern space (uncoloured tiling patterns), or null.
  virtual std::shared_ptr<const ColorSpace> PatternBase() const { return nullptr; }

  // Converts a row of `count` pixels of `components()` values each (already decoded, as
  // ToRGB takes them) into `count` 8-bit RGB triples.
  virtual void ToRGBRow(const float* in, int count, uint8_t* rgb_out) const;
  // Converts a row of `count` pixels of `components()` 8-bit samples each, every sample
  // decoded by the default Decode range for 8 bits (DefaultDecode(i, 8)), into `count`
  // 8-bit RGB triples. One-component spaces convert through a 256-entry table.
  virtual void ToRGBRow8(const uint8_t* in, int count, uint8_t* rgb_out) const;

 private:
  // The 8-bit table of one-component spaces, made on first use.
  mutable std::once_flag table8_once_;
  mutable std::unique_ptr<uint8_t[]> table8_;
};

// DeviceGray, DeviceRGB and DeviceCMYK, shared by everyone.
std::shared_ptr<const ColorSpace> DeviceGray();
std::shared_ptr<const ColorSpace> DeviceRGB();
std::shared_ptr<const ColorSpace> DeviceCMYK();

// Resolves a colour space object (a name or an array, possibly indirect) against a resource
// dictionary's ColorSpace entries. Results are cached per document by object. Returns null
// for anything that is not a usable colour space. Nested definitions are bounded in depth.
std::shared_ptr<const ColorSpace> ResolveColorSpace(doc::Document& document,
                                                    const QPDFObjectHandle& object,
                                                    const QPDFObjectHandle& resources);

// The space that DeviceGray, DeviceRGB or DeviceCMYK (`device`) stands for in content using
// `resources`: the resources' DefaultGray, DefaultRGB or DefaultCMYK colour space when it is
// usable and has as many components, otherwise `device`. ResolveColorSpace applies the same
// substitution to every object that selects a device space.
std::shared_ptr<const ColorSpace> DeviceOrDefault(doc::Document& document,
                                                  const std::shared_ptr<const ColorSpace>& device,
                                                  const QPDFObjectHandle& resources);

}  // namespace engine::color

#endif  // ENGINE_COLOR_COLOR_SPACE_H_
