// FontDescriptor reading.
#include "engine/font/font_descriptor.h"

#include <cstdint>
#include <utility>

#include "engine/font/object_values.h"

namespace engine::font {

// Each entry is read on its own, and a missing or mistyped one keeps the member default. A handle
// that is not a dictionary returns a descriptor with present false.
FontDescriptor FontDescriptor::Read(QPDFObjectHandle descriptor) {
  FontDescriptor d;
  if (!descriptor.isInitialized() || !descriptor.isDictionary()) return d;
  d.present = true;
  float flags = NumberValue(DictValue(descriptor, "/Flags"));
  // Only values in (0, 2^32) are cast, so the conversion to uint32_t is defined; zero, negative or
  // absent /Flags leave flags at 0.
  if (flags > 0 && flags < 4294967296.0f) d.flags = static_cast<uint32_t>(flags);
  d.bbox = RectValue(DictValue(descriptor, "/FontBBox"));
  d.ascent = NumberValue(DictValue(descriptor, "/Ascent"));
  d.descent = NumberValue(DictValue(descriptor, "/Descent"));
  d.italic_angle = NumberValue(DictValue(descriptor, "/ItalicAngle"));
  QPDFObjectHandle missing = DictValue(descriptor, "/MissingWidth");
  // Kept apart from missing_width, which NumberValue sets to 0 when the entry is absent, so an
  // explicit /MissingWidth 0 can be told from none.
  d.has_missing_width = missing.isInitialized() && missing.isNumber();
  d.missing_width = NumberValue(missing);
  float weight = NumberValue(DictValue(descriptor, "/FontWeight"));
  // Weights outside (0, 2000) leave weight at 0.
  if (weight > 0 && weight < 2000) d.weight = static_cast<int>(weight);
  const struct {
    const char* key;
    ProgramKind kind;
  } kPrograms[] = {{"/FontFile", ProgramKind::kType1},
                   {"/FontFile2", ProgramKind::kTrueType},
                   {"/FontFile3", ProgramKind::kFontFile3}};
  // The first key holding a stream wins, in table order: with both /FontFile and /FontFile2
  // present, the /FontFile program is used.
  for (const auto& p : kPrograms) {
    QPDFObjectHandle stream = DictValue(descriptor, p.key);
    if (stream.isInitialized() && stream.isStream()) {
      d.program = stream;
      d.program_kind = p.kind;
      d.program_subtype = NameValue(DictValue(stream, "/Subtype"));
      break;
    }
  }
  return d;
}

std::string FontDescriptor::ProgramData() const { return StreamData(program, kMaxProgramSize); }

std::shared_ptr<FontFace> FontDescriptor::OpenProgram(
    const std::shared_ptr<FreeTypeLibrary>& library) const {
  std::string data = ProgramData();
  if (data.empty()) return nullptr;
  // Where a Type 1 header starts when something precedes it.
  size_t header = std::string::npos;
  // Data already starting with "%!" or with byte 0x80 passes unchanged. Other Type 1 data is cut
  // at the first "%!" within 1024 bytes, so six junk bytes before "%!PS" are erased.
  if (program_kind == ProgramKind::kType1 && data.compare(0, 2, "%!") != 0 &&
      static_cast<uint8_t>(data[0]) != 0x80) {
    header = data.find("%!", 0);
    if (header != std::string::npos && header > 1024) header = std::string::npos;
  }
  if (header != std::string::npos) data.erase(0, header);
  return FontFace::FromMemory(library, std::move(data));
}

}  // namespace engine::font
