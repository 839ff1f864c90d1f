// Field entries read for built appearances.
#include "engine/form/field_values.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "engine/doc/text_string.h"
#include "engine/page/inherited_attribute.h"
#include "engine/page/stream_data.h"

namespace engine::form {
namespace {

// Most bytes of a value read from a text stream, and most options read.
constexpr size_t kMaxValueBytes = 1 << 20;
// Caps the entries read from both Opt and an array V; entries past it are ignored, so a list box
// never lists more than this many options.
constexpr int kMaxOptions = 10000;

// The export value is what V is matched against; the display text is what gets drawn. A plain
// string entry sets both to the same text.
struct ChoiceOption {
  std::u16string export_value;
  std::u16string display;
};

// Opt: text strings, or arrays of an export value and a display text. Entries of other
// shapes count as empty options, so that indices (I) stay in step.
std::vector<ChoiceOption> OptionsOf(const Field& field) {
  std::vector<ChoiceOption> options;
  QPDFObjectHandle opt = field.Inherited("/Opt");
  if (!opt.isArray()) return options;
  const int count = std::min(opt.getArrayNItems(), kMaxOptions);
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle item = opt.getArrayItem(i);
    ChoiceOption option;
    if (item.isArray() && item.getArrayNItems() >= 1) {
      option.export_value = ValueText(item.getArrayItem(0));
      // A one-element array uses its export value as its display text too: [(a)] gives display a,
      // while [(a) (Apple)] gives display Apple.
      option.display =
          item.getArrayNItems() >= 2 ? ValueText(item.getArrayItem(1)) : option.export_value;
    } else {
      // Items that are neither strings nor streams decode to empty text in ValueText but still
      // take their slot, so option i stays index i of Opt.
      option.export_value = option.display = ValueText(item);
    }
    options.push_back(std::move(option));
  }
  return options;
}

// The text strings of V: one, or those of an array.
std::vector<std::u16string> ValuesOf(const Field& field) {
  std::vector<std::u16string> values;
  QPDFObjectHandle v = field.Inherited("/V");
  if (v.isArray()) {
    const int count = std::min(v.getArrayNItems(), kMaxOptions);
    for (int i = 0; i < count; ++i) {
      QPDFObjectHandle item = v.getArrayItem(i);
      // Non-string entries of an array V are dropped rather than kept empty, so a position in
      // values carries no index meaning.
      if (item.isString()) values.push_back(doc::DecodeTextString(item.getStringValue()));
    }
  } else if (v.isString()) {
    values.push_back(doc::DecodeTextString(v.getStringValue()));
  }
  return values;
}

int IntegerOr(QPDFObjectHandle value, int fallback) {
  if (!value.isInteger()) return fallback;
  // getIntValue gives a long long, and clamping before the cast keeps it in range: 5000000000
  // becomes INT_MAX.
  return static_cast<int>(std::clamp<long long>(value.getIntValue(), INT_MIN, INT_MAX));
}

}  // namespace

std::u16string ValueText(QPDFObjectHandle value) {
  if (value.isString()) return doc::DecodeTextString(value.getStringValue());
  // A stream is read up to kMaxValueBytes bytes and then decoded exactly as a string would be.
  if (!value.isStream()) return std::u16string();
  std::string bytes;
  page::ReadStreamData(value, kMaxValueBytes, &bytes);
  return doc::DecodeTextString(bytes);
}

annot::FieldTextStyle TextStyleOf(QPDFObjectHandle widget, const Field& field,
                                  const InteractiveForm& form) {
  annot::FieldTextStyle style;
  QPDFObjectHandle da = page::InheritedAttribute(widget, "/DA");
  // The field is consulted only when the widget lookup is null; a widget DA that exists but is not
  // a string skips the field and falls to the form's default.
  if (da.isNull()) da = field.Inherited("/DA");
  style.default_appearance = da.isString() ? da.getStringValue() : form.default_appearance();
  style.resources = field.Inherited("/DR");
  if (!style.resources.isDictionary()) style.resources = form.default_resources();
  QPDFObjectHandle q = page::InheritedAttribute(widget, "/Q");
  if (q.isNull()) q = field.Inherited("/Q");
  // A non-integer Q falls back to the form's default, and any value outside 0 to 2 is clamped: Q 5
  // gives 2, Q -1 gives 0.
  style.quadding = std::clamp(IntegerOr(q, form.default_quadding()), 0, 2);
  return style;
}

annot::TextFieldValue TextValueOf(const Field& field) {
  annot::TextFieldValue value;
  value.text = ValueText(field.Inherited("/V"));
  value.multiline = (field.flags() & kFieldMultiline) != 0;
  value.password = (field.flags() & kFieldPassword) != 0;
  value.comb = (field.flags() & kFieldComb) != 0;
  // A missing, non-integer or negative MaxLen gives 0.
  value.max_len = std::max(IntegerOr(field.Inherited("/MaxLen"), 0), 0);
  return value;
}

std::u16string ComboTextOf(const Field& field) {
  const std::vector<std::u16string> values = ValuesOf(field);
  // An empty or non-string V gives empty text without reading Opt.
  if (values.empty()) return std::u16string();
  for (const ChoiceOption& option : OptionsOf(field)) {
    // Only the first value is shown, and the first option whose export value matches wins: V (b)
    // with Opt [[(a) (A)] [(b) (B)]] gives B.
    if (option.export_value == values[0]) return option.display;
  }
  return values[0];
}

annot::ListBoxValue ListValueOf(const Field& field) {
  annot::ListBoxValue value;
  const std::vector<ChoiceOption> options = OptionsOf(field);
  // selected runs parallel to options, one flag per option index.
  value.selected.assign(options.size(), false);
  for (const ChoiceOption& option : options) value.options.push_back(option.display);
  QPDFObjectHandle indices = field.dict().getKey("/I");
  bool by_index = false;
  if (indices.isArray()) {
    for (QPDFObjectHandle index : indices.aitems()) {
      const int i = IntegerOr(index, -1);
      if (i < 0 || static_cast<size_t>(i) >= options.size()) continue;
      value.selected[i] = true;
      by_index = true;
    }
  }
  if (!by_index) {
    const std::vector<std::u16string> values = ValuesOf(field);
    const std::set<std::u16string> chosen(values.begin(), values.end());
    for (size_t i = 0; i < options.size(); ++i) {
      // Every option whose export value appears in V is marked, so two options sharing an export
      // value are both selected.
      if (chosen.count(options[i].export_value)) value.selected[i] = true;
    }
  }
  // A negative or non-integer TI gives 0; the value is not capped to the option count.
  value.top_index = std::max(IntegerOr(field.dict().getKey("/TI"), 0), 0);
  return value;
}

std::string OnStateOf(QPDFObjectHandle widget) {
  QPDFObjectHandle ap = widget.getKey("/AP");
  if (ap.isDictionary()) {
    // The whole normal dictionary is searched before the down dictionary is tried.
    for (const char* key : {"/N", "/D"}) {
      QPDFObjectHandle states = ap.getKey(key);
      if (!states.isDictionary()) continue;
      // getKeys returns a sorted set, so the state found is the smallest name other than /Off, not
      // the first one written in the file.
      for (const std::string& state : states.getKeys()) {
        if (state != "/Off") return state;
      }
    }
  }
  return "/Yes";
}

}  // namespace engine::form
