// File specification names.
#include "engine/nav/file_spec.h"

#include "engine/nav/text_string_reader.h"

namespace engine::nav {

namespace {

// The first of the DOS, Mac and Unix entries that is a string, read one byte per character.
std::u32string FirstPlatformName(QPDFObjectHandle spec) {
  for (const char* key : {"/DOS", "/Mac", "/Unix"}) {
    QPDFObjectHandle platform = spec.getKey(key);
    if (platform.isString()) return ReadByteString(platform);
  }
  return std::u32string();
}

}  // namespace

std::u32string FileSpecName(QPDFObjectHandle spec) {
  std::u32string name;
  if (spec.isString()) {
    name = ReadByteString(spec);
  } else if (spec.isDictionary()) {
    name = ReadTextString(spec.getKey("/UF"));
    if (name.empty()) name = ReadByteString(spec.getKey("/F"));
    QPDFObjectHandle system = spec.getKey("/FS");
    if (system.isName() && system.getName() == "/URL") return name;
    if (name.empty()) name = FirstPlatformName(spec);
  }
  if (name.size() < 2) name.clear();
  return name;
}

}  // namespace engine::nav
