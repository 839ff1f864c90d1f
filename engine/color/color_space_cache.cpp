// Parsing colour space objects, with a per-document cache by object.
#include "engine/color/color_space_cache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/color/bounded_function.h"
#include "engine/color/cie_color_spaces.h"
#include "engine/color/device_color_spaces.h"
#include "engine/color/function.h"
#include "engine/color/icc_color_space.h"
#include "engine/color/indexed_color_space.h"
#include "engine/color/pattern_color_space.h"
#include "engine/color/separation_color_space.h"
#include "engine/color/stream_bytes.h"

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

// Whether an object names DeviceGray, DeviceRGB or DeviceCMYK: by name (abbreviations
// included) or as a one-element array.
bool NamesDeviceSpace(QPDFObjectHandle object) {
  if (object.isArray() && object.getArrayNItems() == 1) object = object.getArrayItem(0);
  if (!object.isName()) return false;
  std::shared_ptr<const ColorSpace> space = FamilyByName(object.getName());
  return space && space->family() != Family::kPattern;
}

// The resource entry naming the default space that stands in for a device space.
const char* DefaultKey(Family device) {
  switch (device) {
    case Family::kDeviceGray:
      return "/DefaultGray";
    case Family::kDeviceRGB:
      return "/DefaultRGB";
    default:
      return "/DefaultCMYK";
  }
}

// The device space of a component count, for ICCBased spaces without a usable profile or
// alternate.
std::shared_ptr<const ColorSpace> DeviceSpaceFor(int components) {
  switch (components) {
    case 1:
      return DeviceGray();
    case 3:
      return DeviceRGB();
    case 4:
      return DeviceCMYK();
    default:
      return nullptr;
  }
}

// Whether a space may lie under an Indexed, Separation, DeviceN or ICCBased space.
bool UsableAsBase(const std::shared_ptr<const ColorSpace>& space) {
  return space && space->family() != Family::kPattern && space->family() != Family::kIndexed;
}

}  // namespace

std::shared_ptr<const ColorSpace> ColorSpaceCache::Resolve(const QPDFObjectHandle& object,
                                                           const QPDFObjectHandle& resources) {
  try {
    bool cacheable = true;
    std::shared_ptr<const ColorSpace> space = Resolve(object, resources, 0, &cacheable);
    if (!space || !SelectsDeviceSpace(object, resources)) return space;
    return DeviceOrDefault(space, resources);
  } catch (...) {
    // A damaged object counts as no colour space.
    return nullptr;
  }
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::DeviceOrDefault(
    const std::shared_ptr<const ColorSpace>& device, QPDFObjectHandle resources) {
  try {
    const Family family = device ? device->family() : Family::kPattern;
    const bool is_device = family == Family::kDeviceGray || family == Family::kDeviceRGB ||
                           family == Family::kDeviceCMYK;
    if (!is_device || !resources.isDictionary()) return device;
    QPDFObjectHandle named = resources.getKey("/ColorSpace");
    const char* key = DefaultKey(family);
    if (!named.isDictionary() || !named.hasKey(key)) return device;
    // Looked up as a top-level name, the default's own definition is resolved nested, where
    // no default applies again: a DefaultRGB of DeviceRGB stays DeviceRGB.
    bool cacheable = true;
    std::shared_ptr<const ColorSpace> space =
        Parse(QPDFObjectHandle::newName(key), resources, 0, &cacheable);
    if (!UsableAsBase(space) || space->components() != device->components()) return device;
    return space;
  } catch (...) {
    return device;
  }
}

bool ColorSpaceCache::SelectsDeviceSpace(QPDFObjectHandle object, QPDFObjectHandle resources) {
  if (NamesDeviceSpace(object)) return true;
  if (!object.isName() || !resources.isDictionary()) return false;
  QPDFObjectHandle named = resources.getKey("/ColorSpace");
  return named.isDictionary() && NamesDeviceSpace(named.getKey(object.getName()));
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
  // The family names always mean their families; the abbreviations of inline images mean
  // theirs only where the resources define no colour space by that name.
  const bool abbreviation = name == "/G" || name == "/RGB" || name == "/CMYK";
  std::shared_ptr<const ColorSpace> family = FamilyByName(name);
  if (family && !abbreviation) return family;
  // Any other name is a key of the resources' ColorSpace dictionary.
  *cacheable = false;
  QPDFObjectHandle named =
      resources.isDictionary() ? resources.getKey("/ColorSpace") : QPDFObjectHandle();
  QPDFObjectHandle entry = named.isDictionary() ? named.getKey(name) : QPDFObjectHandle();
  if (!entry.isInitialized() || entry.isNull()) return family;
  if (depth > 0) return Resolve(entry, resources, depth + 1, cacheable);
  // A name looked up from the top is fixed by the ColorSpace dictionary it is found in, as
  // everything nested in its definition is looked up there too. The dictionary is told
  // apart by the object qpdf keeps for it (direct ones included), held while cached.
  auto& names = named_spaces_[named.getObjectPtr()];
  if (!names.dictionary.isInitialized()) names.dictionary = named;
  auto found = names.spaces.find(name);
  if (found != names.spaces.end()) return found->second;
  std::shared_ptr<const ColorSpace> space = Resolve(entry, resources, depth + 1, cacheable);
  names.spaces[name] = space;
  return space;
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
  QPDFObjectHandle operand = array.getArrayItem(1);
  if (name == "/CalGray") return CalGraySpace::Parse(operand);
  if (name == "/CalRGB") return CalRGBSpace::Parse(operand);
  if (name == "/Lab") return LabSpace::Parse(operand);
  if (name == "/ICCBased") return ParseIccBased(operand, resources, depth, cacheable);
  if (name == "/Indexed" || name == "/I") return ParseIndexed(array, resources, depth, cacheable);
  if (name == "/Separation") return ParseSeparation(array, false, resources, depth, cacheable);
  if (name == "/DeviceN") return ParseSeparation(array, true, resources, depth, cacheable);
  return nullptr;
}

std::shared_ptr<const IccProfile> ColorSpaceCache::Profile(QPDFObjectHandle stream) {
  const QPDFObjGen key = stream.getObjGen();
  const bool indirect = stream.isIndirect();
  if (indirect) {
    auto found = profiles_.find(key);
    if (found != profiles_.end()) return found->second;
  }
  // Profiles beyond the document's total are not loaded: their spaces take the Alternate.
  const std::string data =
      ReadStreamBytes(stream, std::min(kMaxIccProfileBytes + 1, profile_bytes_left_ + 1));
  std::shared_ptr<const IccProfile> profile;
  if (data.size() <= profile_bytes_left_) {
    profile = IccProfile::Load(data, 0);
    if (profile) profile_bytes_left_ -= data.size();
  }
  if (indirect) profiles_[key] = profile;
  return profile;
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::ParseIccBased(QPDFObjectHandle stream,
                                                                 const QPDFObjectHandle& resources,
                                                                 int depth, bool* cacheable) {
  if (!stream.isStream()) return nullptr;
  QPDFObjectHandle dict = stream.getDict();
  // N is required; a missing or odd one is taken from the profile.
  int n = 0;
  QPDFObjectHandle n_object = dict.getKey("/N");
  if (n_object.isInteger()) {
    const long long value = n_object.getIntValue();
    if (value == 1 || value == 3 || value == 4) n = static_cast<int>(value);
  }
  std::shared_ptr<const IccProfile> profile = Profile(stream);
  if (profile && (n == 0 || profile->components() == n)) {
    n = profile->components();
    std::vector<float> range;
    if (!ReadNumbers(dict.getKey("/Range"), &range) || range.size() != 2 * static_cast<size_t>(n)) {
      range = DefaultIccRange(*profile);
    }
    bool ordered = true;
    for (size_t i = 0; i < range.size(); i += 2) ordered = ordered && range[i] <= range[i + 1];
    if (ordered) return std::make_shared<IccBasedSpace>(std::move(profile), std::move(range));
  }
  // Without a usable profile: the Alternate space, else the device space of N components.
  QPDFObjectHandle alternate_object = dict.getKey("/Alternate");
  if (!alternate_object.isNull()) {
    std::shared_ptr<const ColorSpace> alternate =
        Resolve(alternate_object, resources, depth + 1, cacheable);
    if (UsableAsBase(alternate) && alternate->family() != Family::kSeparation &&
        alternate->family() != Family::kDeviceN && (n == 0 || alternate->components() == n)) {
      return alternate;
    }
  }
  return DeviceSpaceFor(n);
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::ParseIndexed(QPDFObjectHandle array,
                                                                const QPDFObjectHandle& resources,
                                                                int depth, bool* cacheable) {
  if (array.getArrayNItems() < 4) return nullptr;
  std::shared_ptr<const ColorSpace> base =
      Resolve(array.getArrayItem(1), resources, depth + 1, cacheable);
  if (!UsableAsBase(base) || base->components() < 1) return nullptr;
  QPDFObjectHandle hival_object = array.getArrayItem(2);
  if (!hival_object.isNumber()) return nullptr;
  const double hival_value = hival_object.getNumericValue();
  if (!(hival_value >= 0)) return nullptr;
  // The table has at most 256 entries.
  const int hival = static_cast<int>(std::min(hival_value, 255.0));
  const size_t table_bytes = static_cast<size_t>(hival + 1) * base->components();
  QPDFObjectHandle lookup = array.getArrayItem(3);
  std::string table;
  if (lookup.isString()) {
    table = lookup.getStringValue();
  } else if (lookup.isStream()) {
    table = ReadStreamBytes(lookup, table_bytes);
  } else {
    return nullptr;
  }
  if (table.size() > table_bytes) table.resize(table_bytes);
  return std::make_shared<IndexedSpace>(std::move(base), hival, table);
}

std::shared_ptr<const ColorSpace> ColorSpaceCache::ParseSeparation(
    QPDFObjectHandle array, bool device_n, const QPDFObjectHandle& resources, int depth,
    bool* cacheable) {
  if (array.getArrayNItems() < 4) return nullptr;
  QPDFObjectHandle names = array.getArrayItem(1);
  int n = 1;
  SeparationSpace::Colorants colorants = SeparationSpace::Colorants::kNamed;
  if (device_n) {
    if (!names.isArray()) return nullptr;
    n = names.getArrayNItems();
    if (n < 1 || n > kMaxComponents) return nullptr;
    bool all_none = true;
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle name = names.getArrayItem(i);
      if (!name.isName()) return nullptr;
      all_none = all_none && name.getName() == "/None";
    }
    if (all_none) colorants = SeparationSpace::Colorants::kNone;
  } else {
    if (!names.isName()) return nullptr;
    if (names.getName() == "/All") colorants = SeparationSpace::Colorants::kAll;
    if (names.getName() == "/None") colorants = SeparationSpace::Colorants::kNone;
  }
  std::shared_ptr<const ColorSpace> alternate =
      Resolve(array.getArrayItem(2), resources, depth + 1, cacheable);
  std::unique_ptr<Function> tint_transform =
      ParseFunction(array.getArrayItem(3), &tint_transform_bytes_left_);
  const bool usable = UsableAsBase(alternate) && tint_transform && tint_transform->inputs() == n;
  if (!usable) {
    // All and None need neither: they never go through the alternate space.
    if (colorants == SeparationSpace::Colorants::kNamed) return nullptr;
    alternate = nullptr;
    tint_transform = nullptr;
  }
  return std::make_shared<SeparationSpace>(device_n ? Family::kDeviceN : Family::kSeparation, n,
                                           colorants, std::move(alternate),
                                           std::move(tint_transform));
}

}  // namespace engine::color
