// The action run: a visited set, Next followed depth first without recursion, and the
// actions by kind.
#include "engine/form/action_runner.h"

#include <qpdf/QPDFObjGen.hh>

#include <exception>
#include <set>
#include <string>
#include <vector>

#include "engine/form/field_actions.h"
#include "engine/form/host_callbacks.h"
#include "engine/form/widget_lookup.h"
#include "engine/nav/action.h"
#include "engine/nav/destination.h"

namespace engine::form {
namespace {

class Run {
 public:
  explicit Run(FormEnvironment& environment)
      : environment_(environment),
        host_(environment.info(), *environment.document()),
        lookup_(environment, host_) {}

  void Start(QPDFObjectHandle action) {
    // The actions still to run, the next on top.
    std::vector<Pending> pending{{action, false}};
    while (!pending.empty()) {
      Pending next = std::move(pending.back());
      pending.pop_back();
      if (!next.action.isDictionary()) continue;
      if (!Meet(next)) return;
      Perform(next.action);
      Follow(next.action.getKey("/Next"), &pending);
    }
  }

 private:
  struct Pending {
    QPDFObjectHandle action;
    // The action is a direct element of an indirect Next array expanded before: it has been
    // met already.
    bool met_before;
  };

  // Adds the action to the set of those met; false when it was there already. A direct
  // dictionary can only be met again through an indirect array that holds it.
  bool Meet(const Pending& next) {
    if (!next.action.isIndirect()) return !next.met_before;
    return met_actions_.insert(next.action.getObjGen()).second;
  }

  void Follow(QPDFObjectHandle following, std::vector<Pending>* pending) {
    if (following.isDictionary()) {
      pending->push_back({following, false});
    } else if (following.isArray()) {
      const bool met_before =
          following.isIndirect() && !met_arrays_.insert(following.getObjGen()).second;
      const std::vector<QPDFObjectHandle> items = following.getArrayAsVector();
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        pending->push_back({*it, met_before});
      }
    }
  }

  void Perform(QPDFObjectHandle action) {
    try {
      switch (nav::ActionKindOf(action)) {
        case nav::ActionKind::kGoTo:
          GoTo(action);
          break;
        case nav::ActionKind::kNamed: {
          QPDFObjectHandle name = action.getKey("/N");
          host_.NamedAction(name.isName() ? name.getName().substr(1) : std::string());
          break;
        }
        case nav::ActionKind::kHide:
          RunHideAction(action, environment_, lookup_, host_);
          break;
        case nav::ActionKind::kResetForm:
          RunResetFormAction(action, environment_, lookup_, host_);
          break;
        default:
          break;
      }
    } catch (const std::exception&) {
      // A broken action does what it did before it broke; the run goes on.
    }
  }

  void GoTo(QPDFObjectHandle action) {
    doc::Document& document = *environment_.document();
    // A destination that does not resolve is a null handle: page -1, zoom 0, no values.
    QPDFObjectHandle dest = nav::ResolveDestination(document, nav::ActionDestinationEntry(action));
    host_.GoTo(nav::DestinationPageIndex(document, dest),
               static_cast<int>(nav::DestinationZoomMode(dest)), nav::DestinationValues(dest));
  }

  FormEnvironment& environment_;
  HostCallbacks host_;
  WidgetLookup lookup_;
  std::set<QPDFObjGen> met_actions_;
  std::set<QPDFObjGen> met_arrays_;
};

}  // namespace

void RunAction(FormEnvironment& environment, QPDFObjectHandle action) {
  Run(environment).Start(action);
}

}  // namespace engine::form
