// Action dictionaries (ISO 32000-2, 12.6): the kind by S and Type, and the destination, file
// and URI that an action names.
#ifndef ENGINE_NAV_ACTION_H_
#define ENGINE_NAV_ACTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>

#include "engine/doc/document.h"

namespace engine::nav {

// The action kinds the engine tells apart; every other S name, a dictionary without an S
// name and one whose Type is not Action are kOther.
enum class ActionKind {
  kOther,
  kGoTo,
  kGoToR,
  kGoToE,
  kUri,
  kLaunch,
  kNamed,
  kHide,
  kResetForm,
  kSubmitForm,
  kJavaScript,
};

// The kind of `action`: its S name, unless Type is present and is not the name Action.
ActionKind ActionKindOf(QPDFObjectHandle action);

// The action type the C interface reports: 1 GoTo, 2 GoToR, 3 URI, 4 Launch, 5 GoToE, else 0.
unsigned long ActionTypeCode(ActionKind kind);

// The D entry of a go-to, remote go-to or embedded go-to action (still to be resolved); a
// null handle for every other kind.
QPDFObjectHandle ActionDestinationEntry(QPDFObjectHandle action);

// The file a remote go-to, launch or embedded go-to action names, in UTF-8: its F file
// specification, or for a launch action without F the F string of its Win dictionary; empty
// when it names none. Nothing for every other kind.
std::optional<std::string> ActionFilePath(QPDFObjectHandle action);

// The URI of a URI action: the bytes of its URI string, with the Base of the catalog's URI
// dictionary in front when the URI has no colon or starts with one. Nothing for every other
// kind.
std::optional<std::string> ActionUri(doc::Document& document, QPDFObjectHandle action);

}  // namespace engine::nav

#endif  // ENGINE_NAV_ACTION_H_
