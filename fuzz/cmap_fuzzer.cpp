// CMap programs: the input parsed as a Type0 font's encoding CMap (usecmap resolved against
// the predefined CMaps) and as a ToUnicode CMap; the parsed maps then split the input's own
// bytes into codes and look each code up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/font/cmap.h"
#include "engine/font/font_cache.h"
#include "engine/font/to_unicode.h"

namespace {

// The bytes split into codes: a prefix of the input, enough to reach every code length.
constexpr size_t kMaxCodeBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::font::CMap;
  // Decoded predefined CMaps are the same for every input: one cache keeps them.
  static engine::font::FontCache cache;
  const std::string_view program(reinterpret_cast<const char*>(data), size);
  const CMap::Resolver resolver = [](const std::string& name, int depth) {
    return cache.PredefinedCMap(name, depth);
  };
  const std::shared_ptr<const CMap> cmap = CMap::Parse(program, resolver);
  const std::shared_ptr<const engine::font::ToUnicodeMap> to_unicode =
      engine::font::ToUnicodeMap::Parse(program);
  const std::string_view bytes = program.substr(0, kMaxCodeBytes);
  std::u32string text;
  size_t offset = 0;
  while (offset < bytes.size()) {
    int length = 0;
    const uint32_t code = cmap->NextCode(bytes, &offset, &length);
    cmap->Cid(code, length);
    cmap->CodeLength(code);
    to_unicode->Lookup(code, &text);
  }
  return 0;
}
