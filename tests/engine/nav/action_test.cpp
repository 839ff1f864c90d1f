// Action kinds for every S name the engine acts on, with the Type rule, and the C interface's
// type codes.
#include "engine/nav/action.h"

#include <gtest/gtest.h>

namespace engine::nav {
namespace {

// The S name decides the kind, and case matters (/goto is kOther). A /Type that is present must be
// the name Action; a name such as Annot, or an integer, gives kOther, while a null Type counts as
// absent. Without S, or for a non-dictionary, the kind is kOther. The C type code is 1 to 5 for
// GoTo, GoToR, URI, Launch and GoToE, and 0 for every other kind.
TEST(ActionTest, KindFollowsSUnlessTypeIsNotAction) {
  const struct {
    const char* action;
    ActionKind kind;
    unsigned long code;
  } cases[] = {
      {"<< /S /GoTo >>", ActionKind::kGoTo, 1},
      {"<< /S /GoToR >>", ActionKind::kGoToR, 2},
      {"<< /S /URI >>", ActionKind::kUri, 3},
      {"<< /S /Launch >>", ActionKind::kLaunch, 4},
      {"<< /S /GoToE >>", ActionKind::kGoToE, 5},
      {"<< /S /Named /N /NextPage >>", ActionKind::kNamed, 0},
      {"<< /S /Hide /T (field) >>", ActionKind::kHide, 0},
      {"<< /S /ResetForm >>", ActionKind::kResetForm, 0},
      {"<< /S /SubmitForm >>", ActionKind::kSubmitForm, 0},
      {"<< /S /JavaScript /JS (x) >>", ActionKind::kJavaScript, 0},
      {"<< /Type /Action /S /Hide >>", ActionKind::kHide, 0},
      {"<< /S /Thread >>", ActionKind::kOther, 0},
      {"<< /S /SetOCGState >>", ActionKind::kOther, 0},
      {"<< /S /goto >>", ActionKind::kOther, 0},
      {"<< /Type /Annot /S /GoTo >>", ActionKind::kOther, 0},
      {"<< /Type 1 /S /GoTo >>", ActionKind::kOther, 0},
      {"<< /Type null /S /GoTo >>", ActionKind::kGoTo, 1},
      {"<< /N /NextPage >>", ActionKind::kOther, 0},
      {"[/S /GoTo]", ActionKind::kOther, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // The kind and its code are checked together, so the code table stays in step with
    // ActionKindOf.
    const ActionKind kind = ActionKindOf(QPDFObjectHandle::parse(c.action));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(ActionTypeCode(kind), c.code);
  }
}

// D is returned only for the GoTo kinds; a Named action's D array is not passed through.
TEST(ActionTest, OnlyGoToKindsGiveTheirDEntry) {
  EXPECT_TRUE(ActionDestinationEntry(QPDFObjectHandle::parse("<< /S /GoTo /D (x) >>")).isString());
  EXPECT_TRUE(ActionDestinationEntry(QPDFObjectHandle::parse("<< /S /GoToE /D [0] >>")).isArray());
  EXPECT_FALSE(ActionDestinationEntry(QPDFObjectHandle::parse("<< /S /Named /D [0] >>")).isArray());
}

}  // namespace
}  // namespace engine::nav
