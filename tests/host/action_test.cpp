// Actions through the host interface: the type of every kind, the destination of go-to
// actions, the file that remote go-to, launch and embedded go-to actions name (file
// specifications of each shape) and URIs with the catalog's base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/nav_support.h"

namespace {

using nav_support::FilePath;
using nav_support::UriPath;

// Lets ItemTargets read each outline item's action; the document argument is not needed for that.
FPDF_ACTION ItemAction(FPDF_DOCUMENT, FPDF_BOOKMARK item) { return PDFium_GetBookmarkAction(item); }

// A document whose top-level outline items have the given actions, in order, and the
// catalog entries given.
class Actions : public nav_support::ItemTargets<FPDF_ACTION> {
 public:
  // Each string becomes the "/A " value of one top-level item in order, so doc[i] is the action
  // written as actions[i].
  explicit Actions(const std::vector<std::string>& actions, const std::string& catalog = "")
      : ItemTargets(ItemAction, "/A ", actions, catalog) {}
};

// Expected numbers are 1 GoTo, 2 GoToR, 3 URI, 4 Launch and 5 GoToE. Any other S name, a missing
// S, an S given as a string, or a Type other than the name Action gives 0.
TEST(ActionTest, TypeFollowsTheSName) {
  const struct {
    const char* action;
    unsigned long type;
  } cases[] = {
      {"<< /S /GoTo /D [3 0 R /Fit] >>", 1},
      {"<< /S /GoToR /F (other.pdf) /D [0 /Fit] >>", 2},
      {"<< /S /URI /URI (http://example.com/) >>", 3},
      {"<< /S /Launch /F (app.exe) >>", 4},
      {"<< /S /GoToE /D [0 /Fit] >>", 5},
      {"<< /Type /Action /S /URI /URI (x) >>", 3},
      {"<< /S /Thread /D 1 >>", 0},
      {"<< /S /Named /N /NextPage >>", 0},
      {"<< /S /JavaScript /JS (1) >>", 0},
      {"<< /S /SubmitForm >>", 0},
      {"<< /D [3 0 R /Fit] >>", 0},
      {"<< /S (URI) /URI (x) >>", 0},
      {"<< /Type /Annot /S /URI /URI (x) >>", 0},
      {"<< /Type (Action) /S /GoTo /D [3 0 R /Fit] >>", 0},
  };
  std::vector<std::string> actions;
  for (const auto& c : cases) actions.push_back(c.action);
  Actions doc(actions);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].action);
    // Every action must resolve before its type is checked; otherwise the type check would only be
    // testing a null handle.
    ASSERT_NE(doc[i], nullptr);
    EXPECT_EQ(PDFium_GetActionType(doc[i]), cases[i].type);
  }
  EXPECT_EQ(PDFium_GetActionType(nullptr), 0u);
}

TEST(ActionTest, OnlyGoToKindsHaveADestination) {
  Actions doc({"<< /S /GoTo /D [4 0 R /Fit] >>", "<< /S /GoToR /F (a.pdf) /D [7 /Fit] >>",
               "<< /S /GoToE /D [2 /Fit] >>", "<< /S /URI /URI (x) /D [3 0 R /Fit] >>",
               "<< /S /Launch /F (a.exe) /D [3 0 R /Fit] >>", "<< /S /GoTo /D 42 >>",
               "<< /S /GoTo >>"});
  // The local GoTo refers to object 4, which is page index 1. The remote and embedded destinations
  // name their pages by number, so 7 and 2 come back as given, even though this document has no
  // page 7.
  const int64_t expected[] = {1, 7, 2};
  for (size_t i = 0; i < 3; ++i) {
    FPDF_DEST dest = PDFium_GetActionDest(doc.document(), doc[i]);
    EXPECT_EQ(PDFium_GetDestPageIndex(doc.document(), dest), expected[i]);
  }
  // URI and Launch actions give no destination even when they carry a D entry. A GoTo whose D is a
  // number, or that has no D, gives none either.
  for (size_t i = 3; i < 7; ++i) EXPECT_EQ(PDFium_GetActionDest(doc.document(), doc[i]), nullptr);
  EXPECT_EQ(PDFium_GetActionDest(nullptr, doc[0]), nullptr);
  EXPECT_EQ(PDFium_GetActionDest(doc.document(), nullptr), nullptr);
}

// The expected paths show the order of choice. A non-empty UF (UTF-16BE) comes first, then F, then
// DOS, Mac and Unix in that order. An F string in PDFDocEncoding comes back as UTF-8, so \351
// becomes two bytes. A /URL spec uses only F. Only Launch falls back to the string F of its Win
// dictionary, and only when it has no F of its own. A one-character name or a non-string F gives
// the empty path.
TEST(ActionTest, FilePathComesFromTheFileSpecification) {
  const struct {
    const char* action;
    const char* path;
  } cases[] = {
      {"<< /S /Launch /F (file.pdf) >>", "file.pdf"},
      {"<< /S /GoToR /F (caf\\351.pdf) >>", "caf\xC3\xA9.pdf"},
      {"<< /S /GoToE /F (embedded.pdf) >>", "embedded.pdf"},
      {"<< /S /Launch >>", ""},
      {"<< /S /Launch /F (a) >>", ""},
      {"<< /S /Launch /F 42 >>", ""},
      {"<< /S /GoToR /F << /UF <FEFF00E900740065002E007000640066> /F (x.pdf) >> >>",
       "\xC3\xA9te.pdf"},
      {"<< /S /GoToR /F << /UF <FEFFD83DDE00002E0070> >> >>", "\xF0\x9F\x98\x80.p"},
      {"<< /S /GoToR /F << /UF () /F (fallback.pdf) >> >>", "fallback.pdf"},
      {"<< /S /GoToR /F << /F (caf\\351.pdf) >> >>", "caf\xC3\xA9.pdf"},
      {"<< /S /GoToR /F << /FS /URL /F (h) >> >>", "h"},
      {"<< /S /GoToR /F << /FS /URL /DOS (dos.pdf) >> >>", ""},
      {"<< /S /GoToR /F << /DOS (dos.pdf) /Mac (mac.pdf) /Unix (unix.pdf) >> >>", "dos.pdf"},
      {"<< /S /GoToR /F << /Mac (mac.pdf) /Unix (unix.pdf) >> >>", "mac.pdf"},
      {"<< /S /GoToR /F << /DOS 1 /Unix (unix.pdf) >> >>", "unix.pdf"},
      {"<< /S /GoToR /F << /UF (x) /DOS (dos.pdf) >> >>", ""},
      {"<< /S /Launch /Win << /F (notepad.exe) /P (readme.txt) >> >>", "notepad.exe"},
      {"<< /S /Launch /F (own.exe) /Win << /F (win.exe) >> >>", "own.exe"},
      {"<< /S /Launch /Win << /F << /F (spec.exe) >> >> >>", ""},
      {"<< /S /GoToR /Win << /F (win.exe) >> >>", ""},
  };
  std::vector<std::string> actions;
  for (const auto& c : cases) actions.push_back(c.action);
  Actions doc(actions);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].action);
    EXPECT_EQ(FilePath(doc[i]), cases[i].path);
  }
}

TEST(ActionTest, FilePathOfOtherKindsIsAbsent) {
  Actions doc(
      {"<< /S /URI /URI (x) /F (file.pdf) >>", "<< /S /GoTo /F (file.pdf) >>", "<< /S /Launch >>"});
  // The buffer is pre-filled with 0xAA so that any write shows. Other action kinds and a null
  // action return 0 and leave it alone.
  unsigned char buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(PDFium_GetActionFilePath(doc[0], buffer, sizeof buffer), 0u);
  EXPECT_EQ(PDFium_GetActionFilePath(doc[1], buffer, sizeof buffer), 0u);
  EXPECT_EQ(PDFium_GetActionFilePath(nullptr, buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], 0xAA);
  // A launch action naming no file gives a lone terminator.
  EXPECT_EQ(PDFium_GetActionFilePath(doc[2], buffer, sizeof buffer), 1u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0xAA);
}

// The catalog's base is prefixed only when no colon follows the first byte. "(:fragment)" still
// gets the base, because its colon is the first byte, while "mailto:someone" does not. The URI's
// bytes are copied as they are: \351 stays the single byte 0xE9 and is not turned into UTF-8,
// unlike file paths.
TEST(ActionTest, UriGetsTheBaseOnlyWithoutAColonAfterItsFirstByte) {
  const struct {
    const char* uri;
    const char* expected;
  } cases[] = {
      {"(index.html)", "http://example.com/index.html"},
      {"(:fragment)", "http://example.com/:fragment"},
      {"(mailto:someone)", "mailto:someone"},
      {"(http://a/b:c)", "http://a/b:c"},
      {"(caf\\351)", "http://example.com/caf\xE9"},
  };
  std::vector<std::string> actions;
  for (const auto& c : cases) actions.push_back(std::string("<< /S /URI /URI ") + c.uri + " >>");
  Actions doc(actions, "/URI << /Base (http://example.com/) >>");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].uri);
    EXPECT_EQ(UriPath(doc.document(), doc[i]), cases[i].expected);
  }
}

TEST(ActionTest, UriWithoutUsableBaseComesBackAsItIs) {
  // None of these catalogs has a usable base: no URI entry, a Base that is a number, or a URI
  // entry that is a string instead of a dictionary.
  for (const char* catalog : {"", "/URI << /Base 42 >>", "/URI (http://example.com/)"}) {
    SCOPED_TRACE(catalog);
    Actions doc({"<< /S /URI /URI (index.html) >>", "<< /S /URI >>", "<< /S /URI /URI 7 >>"},
                catalog);
    EXPECT_EQ(UriPath(doc.document(), doc[0]), "index.html");
    // A URI action with no URI, or with a non-string URI, still answers 1, the size of an empty
    // terminated string, rather than 0.
    EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), doc[1], nullptr, 0), 1u);
    EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), doc[2], nullptr, 0), 1u);
  }
}

TEST(ActionTest, UriOfOtherKindsAndWithoutDocumentIsAbsent) {
  Actions doc({"<< /S /GoTo /D [3 0 R /Fit] /URI (x) >>", "<< /S /URI /URI (http://x/) >>"});
  // The marker string shows whether a refused call wrote anything.
  char buffer[16] = "untouched";
  EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), doc[0], buffer, sizeof buffer), 0u);
  EXPECT_EQ(PDFium_GetActionURIPath(nullptr, doc[1], buffer, sizeof buffer), 0u);
  EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), nullptr, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "untouched");

  // One byte short: untouched, same count; exact: copied with its terminator.
  const unsigned long needed = PDFium_GetActionURIPath(doc.document(), doc[1], nullptr, 0);
  ASSERT_EQ(needed, 10u);
  // A buffer one byte short gets nothing written, but the call still reports the full size needed.
  EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), doc[1], buffer, needed - 1), needed);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(PDFium_GetActionURIPath(doc.document(), doc[1], buffer, needed), needed);
  EXPECT_STREQ(buffer, "http://x/");
}

}  // namespace
