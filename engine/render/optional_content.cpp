// Visibility of optional content groups and membership dictionaries.
#include "engine/render/optional_content.h"

#include <string>

namespace engine::render {
namespace {

// Visibility expressions nested deeper than this count as visible.
constexpr int kMaxExpressionDepth = 32;
// Longer ON, OFF and OCGs arrays are read only this far.
constexpr int kMaxArrayItems = 100000;

// Any non-name reads as the empty string, which equals none of the state names compared against.
std::string NameOf(QPDFObjectHandle object) { return object.isName() ? object.getName() : ""; }

// Only indirect references are recorded, because a group is identified by its object id; direct
// dictionaries and other items are skipped.
void CollectGroups(QPDFObjectHandle array, std::set<QPDFObjGen>* out) {
  if (!array.isArray()) return;
  const int count = std::min(array.getArrayNItems(), kMaxArrayItems);
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle item = array.getArrayItem(i);
    if (item.isIndirect()) out->insert(item.getObjGen());
  }
}

}  // namespace

// If the catalog, OCProperties or D is missing, active_ stays false and every IsVisible answers
// true.
OptionalContent::OptionalContent(doc::Document& document, bool print) {
  QPDFObjectHandle root = document.qpdf().getRoot();
  if (!root.isDictionary()) return;
  QPDFObjectHandle properties = root.getKey("/OCProperties");
  if (!properties.isDictionary()) return;
  QPDFObjectHandle config = properties.getKey("/D");
  if (!config.isDictionary()) return;
  active_ = true;
  // Only an explicit OFF base state hides unlisted groups; an absent or other BaseState means on.
  base_on_ = NameOf(config.getKey("/BaseState")) != "/OFF";
  // A group listed in both ON and OFF ends up hidden, since GroupVisible checks off_ first.
  CollectGroups(config.getKey("/ON"), &on_);
  CollectGroups(config.getKey("/OFF"), &off_);
  // Usage application: for the chosen event, groups follow their own usage state.
  QPDFObjectHandle usage_apps = config.getKey("/AS");
  if (!usage_apps.isArray()) return;
  const std::string event = print ? "/Print" : "/View";
  const std::string usage_key = print ? "/Print" : "/View";
  const std::string state_key = print ? "/PrintState" : "/ViewState";
  const int apps = std::min(usage_apps.getArrayNItems(), kMaxArrayItems);
  for (int i = 0; i < apps; ++i) {
    QPDFObjectHandle app = usage_apps.getArrayItem(i);
    if (!app.isDictionary() || NameOf(app.getKey("/Event")) != event) continue;
    QPDFObjectHandle groups = app.getKey("/OCGs");
    if (!groups.isArray()) continue;
    const int count = std::min(groups.getArrayNItems(), kMaxArrayItems);
    for (int j = 0; j < count; ++j) {
      QPDFObjectHandle group = groups.getArrayItem(j);
      // Direct group dictionaries cannot be matched by id. Usage states other than ON or OFF leave
      // the group as configured.
      if (!group.isDictionary() || !group.isIndirect()) continue;
      QPDFObjectHandle usage = group.getKey("/Usage");
      if (!usage.isDictionary()) continue;
      QPDFObjectHandle entry = usage.getKey(usage_key);
      if (!entry.isDictionary()) continue;
      const std::string state = NameOf(entry.getKey(state_key));
      if (state == "/ON") {
        on_.insert(group.getObjGen());
        off_.erase(group.getObjGen());
      } else if (state == "/OFF") {
        off_.insert(group.getObjGen());
        on_.erase(group.getObjGen());
      }
    }
  }
}

// A direct group dictionary always counts as visible. Otherwise OFF beats ON, and an unlisted
// group follows the base state.
bool OptionalContent::GroupVisible(QPDFObjectHandle group) {
  if (!group.isIndirect()) return true;
  const QPDFObjGen id = group.getObjGen();
  if (off_.count(id)) return false;
  if (on_.count(id)) return true;
  return base_on_;
}

// Past the depth limit, and for any operand that is neither a group dictionary nor an array of two
// or more items, the result is visible. Not reads only its first operand, And and Or
// short-circuit, and an unknown operator counts as visible.
bool OptionalContent::Evaluate(QPDFObjectHandle expression, int depth) {
  if (depth > kMaxExpressionDepth) return true;
  if (expression.isDictionary()) return GroupVisible(expression);
  if (!expression.isArray() || expression.getArrayNItems() < 2) return true;
  const std::string op = NameOf(expression.getArrayItem(0));
  const int count = std::min(expression.getArrayNItems(), kMaxArrayItems);
  if (op == "/Not") return !Evaluate(expression.getArrayItem(1), depth + 1);
  if (op == "/And") {
    for (int i = 1; i < count; ++i) {
      if (!Evaluate(expression.getArrayItem(i), depth + 1)) return false;
    }
    return true;
  }
  if (op == "/Or") {
    for (int i = 1; i < count; ++i) {
      if (Evaluate(expression.getArrayItem(i), depth + 1)) return true;
    }
    return false;
  }
  return true;
}

// In a membership dictionary, VE takes precedence over OCGs and P. With a single group, AllOff or
// AnyOff make it visible exactly when the group is off; any other policy when it is on.
bool OptionalContent::IsVisible(QPDFObjectHandle oc) {
  if (!active_ || !oc.isDictionary()) return true;
  const std::string type = NameOf(oc.getKey("/Type"));
  if (type == "/OCG") return GroupVisible(oc);
  if (type != "/OCMD") return true;
  QPDFObjectHandle expression = oc.getKey("/VE");
  if (expression.isArray()) return Evaluate(expression, 0);
  QPDFObjectHandle groups = oc.getKey("/OCGs");
  if (groups.isDictionary())
    return GroupVisible(groups) ==
           (NameOf(oc.getKey("/P")) != "/AllOff" && NameOf(oc.getKey("/P")) != "/AnyOff");
  // Non-dictionary entries are not counted, and an array with none left counts as visible. The
  // default policy is AnyOn. For example, with 2 of 3 groups on: AllOn is false, AnyOff true,
  // AllOff false, AnyOn true.
  if (!groups.isArray()) return true;
  const std::string policy = NameOf(oc.getKey("/P"));
  const int count = std::min(groups.getArrayNItems(), kMaxArrayItems);
  int on = 0, total = 0;
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle group = groups.getArrayItem(i);
    if (!group.isDictionary()) continue;
    ++total;
    on += GroupVisible(group);
  }
  if (total == 0) return true;
  if (policy == "/AllOn") return on == total;
  if (policy == "/AnyOff") return on < total;
  if (policy == "/AllOff") return on == 0;
  return on > 0;
}

// Each marked-content node's answer is cached by pointer. A node shows only if its parent chain
// shows and, for an OC tag, its properties are visible; the recursive parent calls fill the cache
// for every level.
bool OptionalContent::IsVisible(const page::MarkedContent* marked) {
  if (!active_ || !marked) return true;
  auto it = marked_.find(marked);
  if (it != marked_.end()) return it->second;
  bool visible = IsVisible(marked->parent.get());
  if (visible && marked->tag == "OC") visible = IsVisible(marked->properties);
  marked_[marked] = visible;
  return visible;
}

}  // namespace engine::render
