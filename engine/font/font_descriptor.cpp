// FontDescriptor reading.
#include "engine/font/font_descriptor.h"

#include "engine/font/object_values.h"

namespace engine::font {

FontDescriptor FontDescriptor::Read(QPDFObjectHandle descriptor) {
  FontDescriptor d;
  if (!descriptor.isInitialized() || !descriptor.isDictionary()) return d;
  d.present = true;
  float flags = NumberValue(DictValue(descriptor, "/Flags"));
  if (flags > 0 && flags < 4294967296.0f) d.flags = static_cast<uint32_t>(flags);
  d.bbox = RectValue(DictValue(descriptor, "/FontBBox"));
  d.ascent = NumberValue(DictValue(descriptor, "/Ascent"));
  d.descent = NumberValue(DictValue(descriptor, "/Descent"));
  d.italic_angle = NumberValue(DictValue(descriptor, "/ItalicAngle"));
  d.missing_width = NumberValue(DictValue(descriptor, "/MissingWidth"));
  float weight = NumberValue(DictValue(descriptor, "/FontWeight"));
  if (weight > 0 && weight < 2000) d.weight = static_cast<int>(weight);
  const struct {
    const char* key;
    ProgramKind kind;
  } kPrograms[] = {{"/FontFile", ProgramKind::kType1},
                   {"/FontFile2", ProgramKind::kTrueType},
                   {"/FontFile3", ProgramKind::kFontFile3}};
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

}  // namespace engine::font
