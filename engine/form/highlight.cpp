// Highlight colours per field type.
#include "engine/form/highlight.h"

namespace engine::form {

void Highlight::SetColor(int field_type, unsigned long color) {
  const unsigned type = static_cast<unsigned>(field_type);
  // The unsigned cast turns a negative type into a huge value, so this one check rejects both
  // negative and too-large types.
  if (type >= kFieldTypeCount) return;
  const uint32_t bgr = static_cast<uint32_t>(color);
  if (type == 0) {
    for (int i = 0; i < kFieldTypeCount; ++i) {
      colors_[i] = bgr;
      flagged_[i] = true;
    }
    return;
  }
  colors_[type] = bgr;
  flagged_[type] = true;
}

std::optional<uint32_t> Highlight::FillColor(FieldType type) const {
  const int index = static_cast<int>(type);
  if (type == FieldType::kUnknown || !flagged_[index] || alpha_ == 0) return std::nullopt;
  const uint32_t bgr = colors_[index];
  const uint32_t red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
  // The bytes are swapped from BGR to RGB order: 0x0000FF with alpha 0x80 gives 0x80FF0000.
  return (static_cast<uint32_t>(alpha_) << 24) | (red << 16) | (green << 8) | blue;
}

}  // namespace engine::form
