// A terminal field of the interactive form: its dictionary, full name, kind and flags, the
// entries it inherits from its ancestors, and its widget annotations.
#ifndef ENGINE_FORM_FIELD_H_
#define ENGINE_FORM_FIELD_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/form/field_type.h"

namespace engine::form {

class Field {
 public:
  // The field of the terminal field dictionary `dict` with the full name `full_name`; its
  // kind and flags are read from FT and Ff, inherited.
  Field(QPDFObjectHandle dict, std::u16string full_name);

  QPDFObjectHandle dict() const { return dict_; }
  // The partial names from the root down, joined by periods.
  const std::u16string& full_name() const { return full_name_; }
  FieldType type() const { return type_; }
  // Ff.
  uint32_t flags() const { return flags_; }

  // The entry `key` ("/V") of the field, or of the nearest ancestor that has it; a null
  // handle when none has it. Read anew at every call, so changed values are seen.
  QPDFObjectHandle Inherited(const std::string& key) const;

  // The field's widget annotations, in the order of its Kids (the field itself when it has
  // no Kids: field and widget share one dictionary).
  const std::vector<QPDFObjectHandle>& widgets() const { return widgets_; }
  void AddWidget(QPDFObjectHandle widget) { widgets_.push_back(std::move(widget)); }

 private:
  QPDFObjectHandle dict_;
  std::u16string full_name_;
  FieldType type_;
  uint32_t flags_;
  std::vector<QPDFObjectHandle> widgets_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_FIELD_H_
