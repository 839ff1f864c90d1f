// Action kinds and the targets an action names.
#include "engine/nav/action.h"

#include "engine/nav/file_spec.h"
#include "engine/nav/text_string_reader.h"

namespace engine::nav {

namespace {

struct KindName {
  const char* name;
  ActionKind kind;
};

// Matched against getName, which keeps the leading slash; each name is compared whole, so /GoToR
// never matches the /GoTo entry.
constexpr KindName kKinds[] = {
    {"/GoTo", ActionKind::kGoTo},
    {"/GoToR", ActionKind::kGoToR},
    {"/GoToE", ActionKind::kGoToE},
    {"/URI", ActionKind::kUri},
    {"/Launch", ActionKind::kLaunch},
    {"/Named", ActionKind::kNamed},
    {"/Hide", ActionKind::kHide},
    {"/ResetForm", ActionKind::kResetForm},
    {"/SubmitForm", ActionKind::kSubmitForm},
    {"/JavaScript", ActionKind::kJavaScript},
};

// Remote go-to, launch and embedded go-to actions name a file.
bool NamesFile(ActionKind kind) {
  return kind == ActionKind::kGoToR || kind == ActionKind::kLaunch || kind == ActionKind::kGoToE;
}

// The Base string of the catalog's URI dictionary; empty when there is none.
std::string UriBase(doc::Document& document) {
  // Each missing or wrongly typed step gives the empty string, so ActionUri then adds nothing in
  // front.
  QPDFObjectHandle catalog = document.qpdf().getRoot();
  if (!catalog.isDictionary()) return std::string();
  QPDFObjectHandle uri = catalog.getKey("/URI");
  if (!uri.isDictionary()) return std::string();
  QPDFObjectHandle base = uri.getKey("/Base");
  return base.isString() ? base.getStringValue() : std::string();
}

}  // namespace

ActionKind ActionKindOf(QPDFObjectHandle action) {
  if (!action.isDictionary()) return ActionKind::kOther;
  QPDFObjectHandle type = action.getKey("/Type");
  // A Type entry that is absent is accepted, but any value other than the name Action, a string
  // included, makes the action kOther.
  if (!type.isNull() && !(type.isName() && type.getName() == "/Action")) {
    return ActionKind::kOther;
  }
  QPDFObjectHandle s = action.getKey("/S");
  if (!s.isName()) return ActionKind::kOther;
  const std::string name = s.getName();
  for (const KindName& entry : kKinds) {
    if (name == entry.name) return entry.kind;
  }
  return ActionKind::kOther;
}

// Named, Hide, ResetForm, SubmitForm and JavaScript actions report 0, the same as kOther.
unsigned long ActionTypeCode(ActionKind kind) {
  switch (kind) {
    case ActionKind::kGoTo:
      return 1;
    case ActionKind::kGoToR:
      return 2;
    case ActionKind::kUri:
      return 3;
    case ActionKind::kLaunch:
      return 4;
    case ActionKind::kGoToE:
      return 5;
    default:
      return 0;
  }
}

QPDFObjectHandle ActionDestinationEntry(QPDFObjectHandle action) {
  const ActionKind kind = ActionKindOf(action);
  // The D entry is handed back as it stands, a name, a string or an array, so callers still run it
  // through ResolveDestination.
  if (kind != ActionKind::kGoTo && kind != ActionKind::kGoToR && kind != ActionKind::kGoToE) {
    return QPDFObjectHandle();
  }
  return action.getKey("/D");
}

std::optional<std::string> ActionFilePath(QPDFObjectHandle action) {
  const ActionKind kind = ActionKindOf(action);
  if (!NamesFile(kind)) return std::nullopt;
  QPDFObjectHandle spec = action.getKey("/F");
  // The Win dictionary is consulted only for a launch action whose F entry is absent entirely, and
  // its F is used only when it is a string.
  if (spec.isNull() && kind == ActionKind::kLaunch) {
    QPDFObjectHandle win = action.getKey("/Win");
    if (win.isDictionary()) {
      QPDFObjectHandle file = win.getKey("/F");
      if (file.isString()) spec = file;
    }
  }
  return EncodeUtf8(FileSpecName(spec));
}

std::optional<std::string> ActionUri(doc::Document& document, QPDFObjectHandle action) {
  if (ActionKindOf(action) != ActionKind::kUri) return std::nullopt;
  QPDFObjectHandle uri_entry = action.getKey("/URI");
  // A missing or non-string URI entry becomes empty; an empty string has no colon, so the result
  // is the Base alone.
  std::string uri = uri_entry.isString() ? uri_entry.getStringValue() : std::string();
  const size_t colon = uri.find(':');
  // With Base "docs/", the URI "a.pdf" gives "docs/a.pdf" and ":x" gives "docs/:x", while "news:x"
  // (colon at 4) stays unchanged.
  if (colon == std::string::npos || colon == 0) uri = UriBase(document) + uri;
  return uri;
}

}  // namespace engine::nav
