// Reading the field tree of a document's interactive form.
#include "engine/form/interactive_form.h"

#include <qpdf/QPDF.hh>

#include <set>
#include <utility>

#include "engine/doc/text_string.h"

namespace engine::form {
namespace {

// Field trees deeper than this are cut there; more nodes than this are not read.
constexpr int kMaxFieldDepth = 64;
constexpr size_t kMaxFieldNodes = 200000;

// A node still to visit, with its parent's full name and its depth; entries of Fields start at
// depth 0 with an empty name.
struct Pending {
  QPDFObjectHandle node;
  std::u16string parent_name;
  int depth;
};

// A kid is a field (named, or an unnamed node with kids of its own) or else a widget.
bool IsFieldNode(QPDFObjectHandle kid) { return kid.hasKey("/T") || kid.getKey("/Kids").isArray(); }

}  // namespace

InteractiveForm::InteractiveForm(doc::Document& document) {
  QPDFObjectHandle root = document.qpdf().getRoot();
  if (!root.isDictionary()) return;
  QPDFObjectHandle acro_form = root.getKey("/AcroForm");
  // Without an AcroForm dictionary, dict_ stays null and the form has no fields.
  if (!acro_form.isDictionary()) return;
  dict_ = acro_form;
  QPDFObjectHandle need = dict_.getKey("/NeedAppearances");
  need_appearances_ = need.isBool() && need.getBoolValue();
  QPDFObjectHandle da = dict_.getKey("/DA");
  if (da.isString()) default_appearance_ = da.getStringValue();
  default_resources_ = dict_.getKey("/DR");
  QPDFObjectHandle q = dict_.getKey("/Q");
  // A non-integer Q leaves the default at 0; the value is not clamped here, since TextStyleOf
  // clamps it on use.
  if (q.isInteger()) default_quadding_ = static_cast<int>(q.getIntValue());
  Walk(dict_.getKey("/Fields"));
}

void InteractiveForm::Walk(QPDFObjectHandle fields) {
  if (!fields.isArray()) return;
  // seen holds each indirect node visited and each widget claimed, so a shared or cyclic object is
  // read only once.
  std::set<QPDFObjGen> seen;
  // Nodes are pushed in reverse so that fields come out in the order of the tree.
  std::vector<Pending> stack;
  for (int i = fields.getArrayNItems() - 1; i >= 0; --i) {
    stack.push_back({fields.getArrayItem(i), u"", 0});
  }
  size_t nodes = 0;
  // Only accepted dictionary nodes count toward the cap; once it is reached, the nodes left on the
  // stack are dropped.
  while (!stack.empty() && nodes < kMaxFieldNodes) {
    Pending pending = std::move(stack.back());
    stack.pop_back();
    QPDFObjectHandle node = pending.node;
    // A node at depth 64 is dropped together with its whole subtree.
    if (!node.isDictionary() || pending.depth >= kMaxFieldDepth) continue;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
    ++nodes;
    std::u16string name = pending.parent_name;
    QPDFObjectHandle partial = node.getKey("/T");
    if (partial.isString()) {
      // Partial names join with dots ("a" under "b" gives "b.a"), and an unnamed node passes its
      // parent's name on unchanged.
      if (!name.empty()) name += u'.';
      name += doc::DecodeTextString(partial.getStringValue());
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    std::vector<QPDFObjectHandle> widgets;
    if (kids.isArray() && kids.getArrayNItems() > 0) {
      std::vector<QPDFObjectHandle> field_kids;
      for (QPDFObjectHandle kid : kids.aitems()) {
        if (!kid.isDictionary()) continue;
        if (IsFieldNode(kid)) {
          field_kids.push_back(kid);
        } else if (!kid.isIndirect() || !seen.count(kid.getObjGen())) {
          widgets.push_back(kid);
        }
      }
      for (auto it = field_kids.rbegin(); it != field_kids.rend(); ++it) {
        stack.push_back({*it, name, pending.depth + 1});
      }
      // A node whose kids are all fields is not itself a field.
      if (widgets.empty()) continue;
    } else {
      // A node with no kids or an empty Kids array is a field that is its own widget.
      widgets.push_back(node);
    }
    auto field = std::make_unique<Field>(node, name);
    for (QPDFObjectHandle& widget : widgets) {
      if (widget.isIndirect()) {
        seen.insert(widget.getObjGen());
        // Only indirect widgets enter by_widget_, so FieldOfWidget never finds a direct one.
        by_widget_.emplace(widget.getObjGen(), field.get());
      }
      field->AddWidget(std::move(widget));
    }
    // Duplicate full names are all kept, and FieldsNamed returns every one of them.
    by_name_.emplace(name, field.get());
    fields_.push_back(std::move(field));
  }
}

std::vector<Field*> InteractiveForm::FieldsNamed(const std::u16string& full_name) const {
  std::vector<Field*> found;
  auto range = by_name_.equal_range(full_name);
  for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
  return found;
}

Field* InteractiveForm::FieldOfWidget(const QPDFObjGen& widget) const {
  auto found = by_widget_.find(widget);
  return found == by_widget_.end() ? nullptr : found->second;
}

}  // namespace engine::form
