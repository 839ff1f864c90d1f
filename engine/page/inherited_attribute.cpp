// Inherited page attributes.
#include "engine/page/inherited_attribute.h"

#include <qpdf/QPDFObjGen.hh>

#include <set>

namespace engine::page {
namespace {

// Parent chains deeper than this are treated like cycles.
constexpr int kMaxParentDepth = 1024;

}  // namespace

QPDFObjectHandle InheritedAttribute(QPDFObjectHandle page, const std::string& key) {
  std::set<QPDFObjGen> seen;
  QPDFObjectHandle node = page;
  for (int depth = 0; depth < kMaxParentDepth && node.isDictionary(); ++depth) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    QPDFObjectHandle value = node.getKey(key);
    if (!value.isNull()) return value;
    node = node.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}

}  // namespace engine::page
