// The kinds of form fields, numbered as the host interface numbers them, and the field
// flags (Ff) that decide a field's kind and how it is drawn.
#ifndef ENGINE_FORM_FIELD_TYPE_H_
#define ENGINE_FORM_FIELD_TYPE_H_

#include <cstdint>
#include <string_view>

namespace engine::form {

enum class FieldType : int {
  // A widget of no known field kind.
  kUnknown = 0,
  kPushButton = 1,
  kCheckBox = 2,
  kRadioButton = 3,
  kComboBox = 4,
  kListBox = 5,
  // Rich-text and file-select fields included.
  kTextField = 6,
  kSignature = 7,
};
constexpr int kFieldTypeCount = 8;

// Field flags of every kind.
constexpr uint32_t kFieldReadOnly = 1u << 0;
// Text fields.
constexpr uint32_t kFieldMultiline = 1u << 12;
constexpr uint32_t kFieldPassword = 1u << 13;
constexpr uint32_t kFieldComb = 1u << 24;
// Buttons.
constexpr uint32_t kFieldRadio = 1u << 15;
constexpr uint32_t kFieldPushButton = 1u << 16;
// Choice fields.
constexpr uint32_t kFieldCombo = 1u << 17;

// The kind of a field with the field type name `ft` ("Btn", "Tx", "Ch", "Sig") and flags.
FieldType FieldTypeOf(std::string_view ft, uint32_t flags);

}  // namespace engine::form

#endif  // ENGINE_FORM_FIELD_TYPE_H_
