// The interactive form of a document (the catalog's AcroForm): its terminal fields found by
// walking the field tree from Fields, each with its full name and widgets; fields by full
// name, widgets to their fields; and the form-wide defaults (NeedAppearances, DA, DR, Q).
#ifndef ENGINE_FORM_INTERACTIVE_FORM_H_
#define ENGINE_FORM_INTERACTIVE_FORM_H_

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/form/field.h"

namespace engine::form {

class InteractiveForm {
 public:
  // Reads the form of `document`; a document without one has a form without fields. The
  // walk is bounded in depth and node count, visits every node once (so cycles end) and
  // skips Kids entries that are not dictionaries.
  explicit InteractiveForm(doc::Document& document);

  // The AcroForm dictionary, or a null handle.
  QPDFObjectHandle dict() const { return dict_; }
  bool need_appearances() const { return need_appearances_; }

  // Every terminal field, in the order of the field tree.
  const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
  // The fields of a full name (normally one).
  std::vector<Field*> FieldsNamed(const std::u16string& full_name) const;
  // The field of a widget annotation (an indirect object), or null when the widget belongs
  // to no field of the form.
  Field* FieldOfWidget(const QPDFObjGen& widget) const;

  // The form's defaults for fields that lack their own: DA, DR and Q.
  const std::string& default_appearance() const { return default_appearance_; }
  QPDFObjectHandle default_resources() const { return default_resources_; }
  int default_quadding() const { return default_quadding_; }

 private:
  void Walk(QPDFObjectHandle fields);

  QPDFObjectHandle dict_;
  bool need_appearances_ = false;
  std::string default_appearance_;
  QPDFObjectHandle default_resources_;
  int default_quadding_ = 0;
  std::vector<std::unique_ptr<Field>> fields_;
  std::multimap<std::u16string, Field*> by_name_;
  std::map<QPDFObjGen, Field*> by_widget_;
};

}  // namespace engine::form

#endif  // ENGINE_FORM_INTERACTIVE_FORM_H_
