// The highlight settings of a form environment: a colour and an on flag per field type and
// one alpha for all, and the fill colour they give a field when it is drawn.
#ifndef ENGINE_FORM_HIGHLIGHT_H_
#define ENGINE_FORM_HIGHLIGHT_H_

#include <cstdint>
#include <optional>

#include "engine/form/field_type.h"

namespace engine::form {

class Highlight {
 public:
  // `color` is 0x00BBGGRR (red in the low byte; bits above 23 are ignored). Type 0 sets and
  // flags every type, 1 to 7 one type; other types change nothing. A flag is never cleared.
  void SetColor(int field_type, unsigned long color);
  // One alpha for all types; 0 hides every highlight.
  void SetAlpha(uint8_t alpha) { alpha_ = alpha; }

  // The fill colour 0xAARRGGBB for a field of `type`, or nothing when its type is not
  // flagged (never for type 0) or the alpha is 0.
  std::optional<uint32_t> FillColor(FieldType type) const;

 private:
  uint32_t colors_[kFieldTypeCount] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                       0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  bool flagged_[kFieldTypeCount] = {};
  uint8_t alpha_ = 0;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_HIGHLIGHT_H_
