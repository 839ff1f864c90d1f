// The per-document colour space cache: turns colour space objects into ColorSpace
// instances, remembering them by object so a space is parsed once per document.
#ifndef ENGINE_COLOR_COLOR_SPACE_CACHE_H_
#define ENGINE_COLOR_COLOR_SPACE_CACHE_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/color/color_space.h"
#include "engine/color/icc_profile.h"
#include "engine/doc/document.h"

namespace engine::color {

// How deeply colour space definitions may nest (an Indexed over a Separation over an
// ICCBased, named resources naming each other, ...).
constexpr int kMaxColorSpaceDepth = 8;
// What the ICC profiles and the tint transform tables of one document may take together.
constexpr size_t kMaxCachedProfileBytes = size_t{256} << 20;
constexpr size_t kMaxTintTransformBytes = size_t{256} << 20;

class ColorSpaceCache : public doc::DocumentCache {
 public:
  // Resolves a colour space object (a name or an array, possibly indirect) against a
  // resource dictionary's ColorSpace entries; null when it is not a usable colour space.
  // An object selecting a device space (directly or through a named resource) gives the
  // resources' default space for it, as DeviceOrDefault does.
  std::shared_ptr<const ColorSpace> Resolve(const QPDFObjectHandle& object,
                                            const QPDFObjectHandle& resources);

  // Resolves a space nested `depth` levels inside another definition (a base or alternate
  // space). Clears `*cacheable` when the result depends on more than the object itself (a
  // resource name, the depth limit), so that enclosing definitions are not cached either.
  std::shared_ptr<const ColorSpace> Resolve(const QPDFObjectHandle& object,
                                            const QPDFObjectHandle& resources, int depth,
                                            bool* cacheable);

  // The space a device space stands for under `resources`: their DefaultGray, DefaultRGB
  // or DefaultCMYK entry when it resolves to a space of as many components that may stand
  // in for it (not Pattern, not Indexed); otherwise `device` itself.
  std::shared_ptr<const ColorSpace> DeviceOrDefault(const std::shared_ptr<const ColorSpace>& device,
                                                    QPDFObjectHandle resources);

 private:
  // Whether a top-level object selects a device space, by name or through a named resource.
  static bool SelectsDeviceSpace(QPDFObjectHandle object, QPDFObjectHandle resources);

  // Parses a direct name or array.
  std::shared_ptr<const ColorSpace> Parse(QPDFObjectHandle object, QPDFObjectHandle resources,
                                          int depth, bool* cacheable);
  std::shared_ptr<const ColorSpace> ParseArray(QPDFObjectHandle array,
                                               const QPDFObjectHandle& resources, int depth,
                                               bool* cacheable);
  std::shared_ptr<const ColorSpace> ParseIccBased(QPDFObjectHandle stream,
                                                  const QPDFObjectHandle& resources, int depth,
                                                  bool* cacheable);
  std::shared_ptr<const ColorSpace> ParseIndexed(QPDFObjectHandle array,
                                                 const QPDFObjectHandle& resources, int depth,
                                                 bool* cacheable);
  std::shared_ptr<const ColorSpace> ParseSeparation(QPDFObjectHandle array, bool device_n,
                                                    const QPDFObjectHandle& resources, int depth,
                                                    bool* cacheable);
  // The profile in an ICC stream, loaded once per stream; null when it cannot be used.
  std::shared_ptr<const IccProfile> Profile(QPDFObjectHandle stream);

  std::map<QPDFObjGen, std::shared_ptr<const ColorSpace>> spaces_;
  // Names looked up at the top level, by the ColorSpace dictionary they were found in.
  struct NamedSpaces {
    // Keeps the dictionary, and so its address, alive.
    QPDFObjectHandle dictionary;
    std::map<std::string, std::shared_ptr<const ColorSpace>> spaces;
  };
  std::map<const void*, NamedSpaces> named_spaces_;
  std::map<QPDFObjGen, std::shared_ptr<const IccProfile>> profiles_;
  size_t profile_bytes_left_ = kMaxCachedProfileBytes;
  size_t tint_transform_bytes_left_ = kMaxTintTransformBytes;
};

}  // namespace engine::color

#endif  // ENGINE_COLOR_COLOR_SPACE_CACHE_H_
