// Parsing colour space objects, with a per-document cache by object.
#include "engine/color/color_space_cache.h"

#include <string>

#include "engine/color/device_color_spaces.h"
#include "engine/color/pattern_color_space.h"

namespace engine::color {

namespace {

// The spaces a bare name can stand for; null for any other name.
std::shared_ptr<const ColorSpace> FamilyByName(const std::string& name) {
  if (name == "/DeviceGray" || name == "/G") return DeviceGray();
  if (name == "/DeviceRGB" || name == "/RGB") return DeviceRGB();
  if (name == "/DeviceCMYK" || name == "/CMYK") return DeviceCMYK();
  if (name == "/Pattern") {
    static const std::shared_ptr<const ColorSpace> pattern =
        std::make_shared<PatternSpace>(nullptr);
    return pattern;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const ColorSpace> ColorSpaceCache::Resolve(const QPDFObjectHandle& object,
                                                           const QPDFObjectHandle& resources) {
  bool cacheable = true;
  return Resolve(object, resources, 0, &cacheable);
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::Resolve(const QPDFObjectHandle& object,
                                                           const QPDFObjectHandle& resources,
                                                           int depth, bool* cacheable) {
  if (depth > kMaxColorSpaceDepth) {
    *cacheable = false;
    return nullptr;
  }
  QPDFObjectHandle handle = object;
  if (!handle.isIndirect()) return Parse(object, resources, depth, cacheable);
  const QPDFObjGen key = handle.getObjGen();
  auto found = spaces_.find(key);
  if (found != spaces_.end()) return found->second;
  bool own_cacheable = true;
  std::shared_ptr<const ColorSpace> space = Parse(object, resources, depth, &own_cacheable);
  if (own_cacheable) {
    spaces_[key] = space;
  } else {
    *cacheable = false;
  }
  return space;
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::Parse(QPDFObjectHandle object,
                                                         QPDFObjectHandle resources, int depth,
                                                         bool* cacheable) {
  if (object.isArray()) return ParseArray(object, resources, depth, cacheable);
  if (!object.isName()) return nullptr;
  const std::string name = object.getName();
  if (std::shared_ptr<const ColorSpace> space = FamilyByName(name)) return space;
  // Any other name is a key of the resources' ColorSpace dictionary.
  *cacheable = false;
  if (!resources.isDictionary()) return nullptr;
  QPDFObjectHandle named = resources.getKey("/ColorSpace");
  if (!named.isDictionary()) return nullptr;
  QPDFObjectHandle entry = named.getKey(name);
  if (entry.isNull()) return nullptr;
  return Resolve(entry, resources, depth + 1, cacheable);
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::ParseArray(QPDFObjectHandle array,
                                                              const QPDFObjectHandle& resources,
                                                              int depth, bool* cacheable) {
  const int size = array.getArrayNItems();
  if (size < 1) return nullptr;
  QPDFObjectHandle family = array.getArrayItem(0);
  if (!family.isName()) return nullptr;
  const std::string name = family.getName();
  if (name == "/Pattern") {
    if (size < 2) return FamilyByName(name);
    std::shared_ptr<const ColorSpace> base =
        Resolve(array.getArrayItem(1), resources, depth + 1, cacheable);
    // A Pattern space cannot lie under another; such a base is dropped.
    if (base && base->family() == Family::kPattern) base = nullptr;
    return std::make_shared<PatternSpace>(std::move(base));
  }
  // A one-element array such as [/DeviceRGB] stands for the name.
  if (size == 1) return FamilyByName(name);
  return nullptr;
}

}  // namespace engine::color
