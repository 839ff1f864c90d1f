// Terminal fields and their inherited entries.
#include "engine/form/field.h"

#include "engine/page/inherited_attribute.h"

namespace engine::form {

FieldType FieldTypeOf(std::string_view ft, uint32_t flags) {
  if (ft == "Btn") {
    // Push button is tested before radio, so a button with both flags set is a push button; with
    // neither flag it is a check box.
    if (flags & kFieldPushButton) return FieldType::kPushButton;
    return (flags & kFieldRadio) ? FieldType::kRadioButton : FieldType::kCheckBox;
  }
  // Without the combo flag every choice field is a list box.
  if (ft == "Ch") return (flags & kFieldCombo) ? FieldType::kComboBox : FieldType::kListBox;
  if (ft == "Tx") return FieldType::kTextField;
  if (ft == "Sig") return FieldType::kSignature;
  return FieldType::kUnknown;
}

Field::Field(QPDFObjectHandle dict, std::u16string full_name)
    : dict_(std::move(dict)), full_name_(std::move(full_name)) {
  // Ff is read before FT because the kind depends on the flags; an absent or non-integer Ff counts
  // as 0, and the integer is cast to 32 bits.
  QPDFObjectHandle ff = Inherited("/Ff");
  flags_ = ff.isInteger() ? static_cast<uint32_t>(ff.getIntValue()) : 0;
  QPDFObjectHandle ft = Inherited("/FT");
  // getName keeps the leading slash, which substr(1) drops, so /Btn is matched as "Btn"; a
  // non-name FT is unknown.
  type_ = ft.isName() ? FieldTypeOf(std::string_view(ft.getName()).substr(1), flags_)
                      : FieldType::kUnknown;
}

QPDFObjectHandle Field::Inherited(const std::string& key) const {
  return page::InheritedAttribute(dict_, key);
}

}  // namespace engine::form
