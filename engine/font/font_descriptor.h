// The FontDescriptor of a font: flags, metrics and the embedded font program.
#ifndef ENGINE_FONT_FONT_DESCRIPTOR_H_
#define ENGINE_FONT_FONT_DESCRIPTOR_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>

#include "engine/font/font_face.h"
#include "engine/geom/rect.h"

namespace engine::font {

struct FontDescriptor {
  enum class ProgramKind { kNone, kType1, kTrueType, kFontFile3 };
  // Decoded font programs larger than this are not loaded.
  static constexpr size_t kMaxProgramSize = 64u << 20;

  // Reads a descriptor dictionary; missing entries keep their defaults.
  static FontDescriptor Read(QPDFObjectHandle descriptor);

  // The decoded font program, empty when there is none or it cannot be decoded.
  std::string ProgramData() const;
  // The embedded program as a face; null when there is none or FreeType rejects it. Type 1
  // programs with junk before their "%!" header are retried from the header.
  std::shared_ptr<FontFace> OpenProgram(const std::shared_ptr<FreeTypeLibrary>& library) const;

  bool present = false;
  uint32_t flags = 0;
  geom::Rect bbox;
  float ascent = 0;
  float descent = 0;
  float italic_angle = 0;
  float missing_width = 0;
  bool has_missing_width = false;  // /MissingWidth given
  int weight = 0;
  ProgramKind program_kind = ProgramKind::kNone;
  std::string program_subtype;  // FontFile3's /Subtype: Type1C, CIDFontType0C, OpenType
  QPDFObjectHandle program;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_FONT_DESCRIPTOR_H_
