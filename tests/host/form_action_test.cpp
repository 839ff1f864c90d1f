// Page and document actions of form environments through the host interface: which action
// runs for which call, what reaches the host's callbacks (and on which thread, under the
// lock), runs through Next chains and cycles, hide and reset-form actions seen by repaints,
// page lookups and drawing, and the library's own form-fill record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PDFium.h"
#include "tests/host/form_pixels.h"
#include "tests/support/pdf_builder.h"

extern std::mutex lockObj;

namespace {

using form_pixels::kBlue;
using form_pixels::kRed;
using form_pixels::kWhite;
using form_pixels::Middle;
using testing_support::PdfBuilder;

// A host's form-fill record that writes down every callback it receives.
struct Recorder {
  // First member: a callback finds the recorder from the record's address.
  FPDF_FORMFILLINFO info;
  std::vector<std::string> events;
  // The page handle of every repaint, in order.
  std::vector<FPDF_PAGE> repainted;
  // What the page lookup answers.
  FPDF_PAGE page_answer = nullptr;
  FPDF_DOCUMENT document_seen = nullptr;
  // Every callback ran on the test's thread, the first while another thread found the lock
  // taken.
  bool inside_entry_point = true;
  bool lock_checked = false;
};

Recorder& Of(FPDF_FORMFILLINFO* info) { return *reinterpret_cast<Recorder*>(info); }

void Check(Recorder& recorder, std::thread::id caller) {
  if (std::this_thread::get_id() != caller) recorder.inside_entry_point = false;
  if (recorder.lock_checked) return;
  recorder.lock_checked = true;
  const bool locked = std::async(std::launch::async, [] {
                        if (!lockObj.try_lock()) return true;
                        lockObj.unlock();
                        return false;
                      }).get();
  if (!locked) recorder.inside_entry_point = false;
}

std::thread::id test_thread;

void Repaint(FPDF_FORMFILLINFO* info, FPDF_PAGE page, double left, double top, double right,
             double bottom) {
  Check(Of(info), test_thread);
  std::ostringstream event;
  event << "repaint " << left << " " << top << " " << right << " " << bottom;
  Of(info).events.push_back(event.str());
  Of(info).repainted.push_back(page);
}

FPDF_PAGE GetPage(FPDF_FORMFILLINFO* info, FPDF_DOCUMENT document, int index) {
  Check(Of(info), test_thread);
  Of(info).events.push_back("page " + std::to_string(index));
  Of(info).document_seen = document;
  return Of(info).page_answer;
}

void NamedAction(FPDF_FORMFILLINFO* info, const char* name) {
  Check(Of(info), test_thread);
  Of(info).events.push_back(std::string("named ") + name);
}

void GoTo(FPDF_FORMFILLINFO* info, int page_index, int zoom_mode, float* values, int count) {
  Check(Of(info), test_thread);
  std::ostringstream event;
  event << "goto " << page_index << " " << zoom_mode << " ";
  if (!values) event << "null";
  for (int i = 0; i < count && values; ++i) event << (i ? "," : "") << values[i];
  event << " " << count;
  Of(info).events.push_back(event.str());
}

// Callbacks no action may call.
void Uri(FPDF_FORMFILLINFO* info, const char* uri) {
  Of(info).events.push_back(std::string("uri ") + uri);
}
void Interactive(FPDF_FORMFILLINFO* info) { Of(info).events.push_back("interactive"); }
void Focus() { ADD_FAILURE() << "focus callback"; }

int script_platform = 0;

// A recorder with every callback set; the engine keeps records for good, so they are never
// released.
Recorder& NewRecorder(int version = 2, bool scripts = true) {
  static std::deque<Recorder> recorders;
  Recorder& recorder = recorders.emplace_back();
  std::memset(&recorder.info, 0, sizeof(recorder.info));
  recorder.info.version = version;
  recorder.info.release = Interactive;
  recorder.info.repaint = Repaint;
  recorder.info.get_page = GetPage;
  recorder.info.named_action = NamedAction;
  recorder.info.uri_action = Uri;
  recorder.info.go_to = GoTo;
  recorder.info.on_change = Interactive;
  recorder.info.text_field_focus = Focus;
  recorder.info.focus_change = Focus;
  recorder.info.js_platform = scripts ? &script_platform : nullptr;
  return recorder;
}

// A named action that says `name`, with `more` entries.
std::string Named(const std::string& name, const std::string& more = "") {
  return "<< /Type /Action /S /Named /N /" + name + " " + more + " >>";
}

// Three pages of 100 by 100 points (objects 3, 4 and 5). `page_entries` are added to the
// pages in order, `catalog` to the catalog; `objects` are numbered from 10 (a body holding
// "\nstream\n" is a stream: entries, the separator, data).
std::string Document(const std::vector<std::string>& page_entries, const std::string& catalog,
                     const std::vector<std::string>& objects = {}) {
  std::vector<std::string> pages(3, "/MediaBox [0 0 100 100] ");
  for (size_t i = 0; i < page_entries.size(); ++i) pages[i] += page_entries[i];
  PdfBuilder builder = PdfBuilder::WithPages(pages);
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string& body = objects[i];
    const size_t split = body.find("\nstream\n");
    if (split == std::string::npos) {
      builder.Object(static_cast<int>(10 + i), body);
    } else {
      builder.Stream(static_cast<int>(10 + i), body.substr(0, split), body.substr(split + 8));
    }
  }
  return builder.Build();
}

using Events = std::vector<std::string>;

class FormActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PDFium_InitLibrary();
    test_thread = std::this_thread::get_id();
  }
  void TearDown() override { Close(); }

  // Closes the pages loaded so far and the document.
  void Close() {
    for (FPDF_PAGE page : pages_) PDFium_ClosePage(page);
    pages_.clear();
    if (document_) PDFium_CloseDocument(document_);
    document_ = nullptr;
  }

  void Open(const std::string& data) {
    data_ = data;
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    ASSERT_NE(document_, nullptr);
  }

  FPDF_FORMHANDLE Form(Recorder& recorder) {
    FPDF_FORMHANDLE form = PDFium_FPDFDOCInitFormFillEnvironment(document_, &recorder.info);
    EXPECT_NE(form, nullptr);
    return form;
  }

  FPDF_PAGE Page(int index) {
    FPDF_PAGE page = PDFium_LoadPage(document_, index);
    EXPECT_NE(page, nullptr);
    pages_.push_back(page);
    return page;
  }

  FPDF_PAGE Registered(FPDF_FORMHANDLE form, int index) {
    FPDF_PAGE page = Page(index);
    PDFium_FORMOnAfterLoadPage(page, form);
    return page;
  }

  // The page's open action through a new environment of `recorder`, the first page
  // registered; the events it caused.
  Events OpenPage(Recorder& recorder) {
    FPDF_FORMHANDLE form = Form(recorder);
    PDFium_FORMDoPageAAction(Registered(form, 0), form, 0);
    EXPECT_TRUE(recorder.inside_entry_point);
    return recorder.events;
  }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  std::vector<FPDF_PAGE> pages_;
};

TEST_F(FormActionTest, PageActionsRunOnlyOnRegisteredPagesOpenForZeroCloseOtherwise) {
  Open(Document({"/AA << /O " + Named("Open") + " /C " + Named("Close") + " >>"}, ""));
  Recorder& recorder = NewRecorder();
  FPDF_FORMHANDLE form = Form(recorder);
  FPDF_PAGE page = Page(0);
  PDFium_FORMDoPageAAction(page, form, 0);
  PDFium_FORMDoPageAAction(page, form, 1);
  EXPECT_EQ(recorder.events, Events{}) << "not registered";
  PDFium_FORMOnAfterLoadPage(page, form);
  PDFium_FORMDoPageAAction(nullptr, form, 0);
  PDFium_FORMDoPageAAction(page, nullptr, 0);
  EXPECT_EQ(recorder.events, Events{});
  for (int type : {0, 1, 7, -1, 0}) PDFium_FORMDoPageAAction(page, form, type);
  EXPECT_EQ(recorder.events,
            (Events{"named Open", "named Close", "named Close", "named Close", "named Open"}));
  EXPECT_TRUE(recorder.inside_entry_point);

  // Another environment of the same document has not registered the page.
  Recorder& other = NewRecorder();
  PDFium_FORMDoPageAAction(page, Form(other), 0);
  EXPECT_EQ(other.events, Events{});
  // Pages without AA, or without the entry asked for, run nothing.
  PDFium_FORMDoPageAAction(Registered(form, 1), form, 0);
  EXPECT_EQ(recorder.events.size(), 5u);
  // A page closed and loaded again is not registered.
  Close();
  Open(Document({"/AA << /O " + Named("Open") + " >>"}, ""));
  form = Form(recorder);
  PDFium_FORMDoPageAAction(Registered(form, 0), form, 0);
  PDFium_ClosePage(pages_.back());
  pages_.pop_back();
  PDFium_FORMDoPageAAction(Page(0), form, 0);
  EXPECT_EQ(recorder.events.size(), 6u);
}

TEST_F(FormActionTest, GoToActionsPassTheDestinationToTheHost) {
  struct Case {
    std::string destination;
    std::string expected;
  };
  const Case cases[] = {
      {"[5 0 R /XYZ 100 700 0]", "goto 2 1 100,700,0 3"},
      {"(missing)", "goto -1 0 null 0"},
      {"/missing", "goto -1 0 null 0"},
      {"(chapter)", "goto 1 3 50 1"},
      {"/named", "goto 1 3 50 1"},
      {"[7 /Fit]", "goto 7 2 null 0"},
      {"[4 0 R /FitR 1 2 3 4 5 6]", "goto 1 5 1,2,3,4,5,6 6"},
      {"[4 0 R /Unknown null (x) 2.5]", "goto 1 0 0,0,2.5 3"},
      {"[1 0 R /XYZ]", "goto -1 1 null 0"},
      {"[]", "goto -1 0 null 0"},
      {"42", "goto -1 0 null 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    Open(Document({"/AA << /O << /S /GoTo /D " + c.destination + " >> >>"},
                  "/Names << /Dests << /Names [(chapter) [4 0 R /FitH 50]] >> >> "
                  "/Dests << /named << /D [4 0 R /FitH 50] >> >>"));
    EXPECT_EQ(OpenPage(NewRecorder()), Events{c.expected});
    Close();
  }
}

TEST_F(FormActionTest, NamedActionsPassTheirName) {
  Open(Document(
      {"/AA << /O " + Named("NextPage", "/Next [<< /S /Named >> << /S /Named /N (s) >>]") + " >>"},
      ""));
  EXPECT_EQ(OpenPage(NewRecorder()), (Events{"named NextPage", "named ", "named "}));
}

TEST_F(FormActionTest, OnlyGoToNamedHideAndResetActionsReachTheHost) {
  // Every other kind, and a dictionary whose Type is not Action, does nothing; the run goes
  // on through their Next entries.
  const std::string next = "/Next " + Named("After");
  const std::vector<std::string> kinds = {"/S /URI /URI (http://example.com/)",
                                          "/S /SubmitForm /F (http://example.com/)",
                                          "/S /Launch /F (a.pdf)",
                                          "/S /GoToR /F (a.pdf) /D [0 /Fit]",
                                          "/S /JavaScript /JS (app.alert(1))",
                                          "/S /ImportData /F (a.fdf)",
                                          "/S /SetOCGState /State []",
                                          "/Type /Annot /S /Named /N /Before",
                                          "/S /Unknown",
                                          ""};
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    Open(Document({"/AA << /O << " + kind + " " + next + " >> /C << " + kind + " >> >>"},
                  "/AA << /WC << " + kind + " >> >> /OpenAction << " + kind + " >>"));
    Recorder& recorder = NewRecorder();
    FPDF_FORMHANDLE form = Form(recorder);
    FPDF_PAGE page = Registered(form, 0);
    PDFium_FORMDoPageAAction(page, form, 0);
    PDFium_FORMDoPageAAction(page, form, 1);
    PDFium_DoDocumentAAction(form);
    PDFium_FORMDoDocumentOpenAction(form);
    PDFium_FORMDoDocumentJSAction(form);
    EXPECT_EQ(recorder.events, Events{"named After"});
    Close();
  }
}

TEST_F(FormActionTest, NextRunsDepthFirstAndARepeatedActionEndsTheRun) {
  struct Case {
    const char* what;
    std::string open;
    std::vector<std::string> objects;
    Events expected;
  };
  const Case cases[] = {
      {"a tree, depth first",
       Named("A", "/Next [" + Named("B", "/Next " + Named("D")) + " 7 null " + Named("C") + "]"),
       {},
       {"named A", "named B", "named D", "named C"}},
      {"itself as Next", "10 0 R", {Named("A", "/Next 10 0 R")}, {"named A"}},
      {"A, B, A",
       "10 0 R",
       {Named("A", "/Next 11 0 R"), Named("B", "/Next [10 0 R " + Named("C") + "]")},
       {"named A", "named B"}},
      {"the same action twice in one array",
       "10 0 R",
       {Named("A", "/Next [11 0 R 11 0 R 12 0 R]"), Named("B"), Named("C")},
       {"named A", "named B"}},
      {"a direct action met again through its array",
       Named("A", "/Next 10 0 R"),
       {"[" + Named("B", "/Next 10 0 R") + "]"},
       {"named A", "named B"}},
      {"an array met again without actions",
       Named("A", "/Next [" + Named("B", "/Next 10 0 R") + " " + Named("C", "/Next 10 0 R") + "]"),
       {"[1 (x) /Name]"},
       {"named A", "named B", "named C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Document({"/AA << /O " + c.open + " >>"}, "", c.objects));
    EXPECT_EQ(OpenPage(NewRecorder()), c.expected);
    Close();
  }
}

TEST_F(FormActionTest, LongAndCyclicChainsEnd) {
  // 5000 actions in a chain; the last one's Next is an array (object 5010) whose action has
  // that array as its Next again, followed by the first action of the chain. The run goes
  // down the chain, into the array, and stops when the array's action comes again.
  constexpr int kChain = 5000;
  const std::string loop = std::to_string(10 + kChain) + " 0 R";
  std::vector<std::string> objects;
  for (int i = 0; i < kChain; ++i) {
    objects.push_back(Named("N" + std::to_string(i),
                            "/Next " + (i + 1 < kChain ? std::to_string(11 + i) + " 0 R" : loop)));
  }
  objects.push_back("[" + Named("Loop", "/Next " + loop) + " 10 0 R]");
  Open(Document({"/AA << /O 10 0 R >>"}, "", objects));
  const Events events = OpenPage(NewRecorder());
  ASSERT_EQ(events.size(), static_cast<size_t>(kChain + 1));
  EXPECT_EQ(events.front(), "named N0");
  EXPECT_EQ(events[kChain - 1], "named N4999");
  EXPECT_EQ(events.back(), "named Loop");
}

TEST_F(FormActionTest, WillCloseIsTheOnlyDocumentActionAndNeedsNoScripts) {
  Open(Document({}, "/AA << /WC " + Named("WillClose") + " /WS " + Named("WillSave") + " /DS " +
                        Named("DidSave") + " /WP " + Named("WillPrint") + " /DP " +
                        Named("DidPrint") + " >>"));
  Recorder& recorder = NewRecorder(1, false);
  FPDF_FORMHANDLE form = Form(recorder);
  PDFium_DoDocumentAAction(nullptr);
  PDFium_DoDocumentAAction(form);
  EXPECT_EQ(recorder.events, Events{"named WillClose"});
  EXPECT_TRUE(recorder.inside_entry_point);
}

TEST_F(FormActionTest, OpenActionsAndDocumentScriptsNeedTheScriptPlatform) {
  const std::string scripts =
      "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (this.pageNum = 2) >> (b) " +
      Named("FromTree") + "] >> >>";
  for (bool platform : {false, true}) {
    SCOPED_TRACE(platform);
    Open(Document(
        {}, "/OpenAction << /S /GoTo /D [4 0 R /Fit] /Next " + Named("Next") + " >> " + scripts));
    Recorder& recorder = NewRecorder(2, platform);
    FPDF_FORMHANDLE form = Form(recorder);
    PDFium_FORMDoDocumentJSAction(form);
    PDFium_FORMDoDocumentOpenAction(form);
    PDFium_FORMDoDocumentOpenAction(nullptr);
    PDFium_FORMDoDocumentJSAction(nullptr);
    EXPECT_EQ(recorder.events, platform ? (Events{"goto 1 2 null 0", "named Next"}) : Events{});
    Close();
  }
  // An explicit destination as the open action does nothing.
  Open(Document({}, "/OpenAction [4 0 R /Fit]"));
  Recorder& recorder = NewRecorder();
  PDFium_FORMDoDocumentOpenAction(Form(recorder));
  EXPECT_EQ(recorder.events, Events{});
}

// Two pages with widgets of field "h" (objects 10 and 11, one per page; the second names the
// third page as its P), a field "other" on the first page and a page open action that is
// `action`.
std::string HideDocument(const std::string& action) {
  return Document({"/Annots [10 0 R 12 0 R] /AA << /O " + action + " >>", "/Annots [11 0 R]"},
                  "/AcroForm << /Fields [13 0 R 12 0 R] >>",
                  {"<< /Type /Annot /Subtype /Widget /Parent 13 0 R /Rect [10.5 40.2 90.7 60] "
                   "/MK << /BG [1 0 0] >> >>",
                   "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /P 5 0 R /Rect [10 40 90 60] "
                   "/MK << /BG [1 0 0] >> >>",
                   "<< /Type /Annot /Subtype /Widget /FT /Tx /T (other) /Rect [0 0 5 5] /F 2 >>",
                   "<< /FT /Tx /T (h) /Kids [10 0 R 11 0 R] >>"});
}

TEST_F(FormActionTest, HideActsOnWidgetsOfRegisteredPagesAndAsksForTheOthers) {
  Open(HideDocument("<< /S /Hide /T (h) /Next << /S /Hide /T [(h)] /H false >> >>"));
  Recorder& recorder = NewRecorder();
  recorder.page_answer = reinterpret_cast<FPDF_PAGE>(uintptr_t{0x1000});
  FPDF_FORMHANDLE form = Form(recorder);
  FPDF_PAGE first = Registered(form, 0);
  EXPECT_EQ(Middle(form, first), kRed);
  PDFium_FORMDoPageAAction(first, form, 0);
  // Each hide repaints the widget of the first page, its Rect expanded outward, and asks for
  // the page of the other widget by its P, then for the page that lists it.
  EXPECT_EQ(recorder.events, (Events{"repaint 10 40 91 60", "page 2", "page 1",
                                     "repaint 10 40 91 60", "page 2", "page 1"}));
  EXPECT_EQ(recorder.repainted, (std::vector<FPDF_PAGE>{first, first}));
  EXPECT_EQ(recorder.document_seen, document_);
  EXPECT_TRUE(recorder.inside_entry_point);
  EXPECT_EQ(Middle(form, first), kRed) << "hidden, then shown";
}

TEST_F(FormActionTest, FieldListsOfOtherShapesNameNothing) {
  for (const std::string entries :
       {"/T 13 0 R", "/T 10 0 R", "/T /h", "/T 7", "/T null", "/T << /T (h) >>", "",
        "/T [[(h)] [[(h)]] << >> null]", "/T ()", "/T (h.)", "/T (.h)"}) {
    SCOPED_TRACE(entries);
    Open(HideDocument("<< /S /Hide " + entries + " >>"));
    EXPECT_EQ(OpenPage(NewRecorder()), Events{});
    Close();
  }
}

TEST_F(FormActionTest, HiddenWidgetsAreNotDrawnAndOtherPagesKeepTheirs) {
  Open(HideDocument("<< /S /Hide /T [(h) (nothing) 13 0 R /h [(h)] 5] >>"));
  Recorder& recorder = NewRecorder();
  FPDF_FORMHANDLE form = Form(recorder);
  FPDF_PAGE first = Registered(form, 0);
  FPDF_PAGE second = Page(1);
  // The host answers with a page that is loaded but not registered: no widget.
  recorder.page_answer = second;
  PDFium_FORMDoPageAAction(first, form, 0);
  EXPECT_EQ(recorder.events, (Events{"repaint 10 40 91 60", "page 2", "page 1"}));
  EXPECT_EQ(Middle(form, first), kWhite);
  EXPECT_EQ(Middle(form, second), kRed);
  // Both pages registered now: both widgets hidden, no page lookup.
  recorder.events.clear();
  PDFium_FORMDoPageAAction(first, form, 0);
  EXPECT_EQ(recorder.events, (Events{"repaint 10 40 91 60", "repaint 10 40 90 60"}));
  EXPECT_EQ(Middle(form, second), kWhite);
}

TEST_F(FormActionTest, HideThroughTheLibrarysOwnRecordReachesRegisteredPagesOnly) {
  Open(HideDocument("<< /S /Hide /T (h) /Next << /S /GoTo /D [0 /Fit] /Next " + Named("Next") +
                    " >> >>"));
  FPDF_FORMHANDLE form = GetFPDFForm(document_);
  ASSERT_NE(form, nullptr);
  FPDF_PAGE first = Registered(form, 0);
  FPDF_PAGE second = Page(1);
  // The second widget's page is loaded but not registered: the page lookup runs inside the
  // action, under its lock, and gives no widget, so that widget keeps its state.
  PDFium_FORMDoPageAAction(first, form, 0);
  EXPECT_EQ(Middle(form, first), kWhite);
  // Drawing registered the second page; the same action now hides the widgets of both.
  EXPECT_EQ(Middle(form, second), kRed);
  PDFium_FORMDoPageAAction(first, form, 0);
  EXPECT_EQ(Middle(form, second), kWhite);
  EXPECT_EQ(Middle(form, first), kWhite);
}

TEST_F(FormActionTest, TheLibrarysRecordRunsNoOpenActionAndNoScripts) {
  Open(Document({"/Annots [10 0 R]"},
                "/AcroForm << /Fields [10 0 R] >> /OpenAction << /S /Hide /T (h) >> "
                "/Names << /JavaScript << /Names [(a) << /S /Hide /T (h) >>] >> >>",
                {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (h) /Rect [10 40 90 60] "
                 "/MK << /BG [1 0 0] >> >>"}));
  FPDF_FORMHANDLE form = GetFPDFForm(document_);
  FPDF_PAGE page = Registered(form, 0);
  PDFium_FORMDoDocumentOpenAction(form);
  PDFium_FORMDoDocumentJSAction(form);
  EXPECT_EQ(Middle(form, page), kRed);
}

TEST_F(FormActionTest, AnswersOfThePageLookupAreOnlyCompared) {
  Open(HideDocument("<< /S /Hide /T (h) >>"));
  FPDF_DOCUMENT other_document = nullptr;
  {
    unsigned long error = 0;
    other_document =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
  }
  FPDF_PAGE foreign = PDFium_LoadPage(other_document, 1);
  Recorder& recorder = NewRecorder();
  FPDF_FORMHANDLE form = Form(recorder);
  FPDF_PAGE first = Registered(form, 0);
  for (FPDF_PAGE answer : {foreign, reinterpret_cast<FPDF_PAGE>(uintptr_t{8}), first}) {
    recorder.page_answer = answer;
    recorder.events.clear();
    PDFium_FORMDoPageAAction(first, form, 0);
    // A registered page answered by P ends the lookup: it does not hold the widget.
    EXPECT_EQ(recorder.events, answer == first
                                   ? (Events{"repaint 10 40 91 60", "page 2"})
                                   : (Events{"repaint 10 40 91 60", "page 2", "page 1"}));
  }
  PDFium_ClosePage(foreign);
  PDFium_CloseDocument(other_document);
}

// A check box (objects 10, 11: on and off states drawn blue and red), a text field and a
// list box with defaults, a combo box and a text field without, a push button, and a page
// open action that is `action`. Objects 15 and 16 are the appearance streams.
std::string ResetDocument(const std::string& action) {
  return Document(
      {"/Annots [10 0 R 12 0 R 13 0 R 14 0 R 17 0 R 18 0 R 19 0 R] /AA << /O " + action + " >>"},
      "/AcroForm << /Fields [10 0 R 12 0 R 13 0 R 14 0 R 17 0 R 18 0 R 19 0 R] /DA (/Helv 0 Tf "
      "0 g) /DR << /Font << /Helv 11 0 R >> >> >>",
      {"<< /Type /Annot /Subtype /Widget /FT /Btn /T (check) /V /On /AS /On /DV /Off "
       "/Rect [30 30 70 70] /AP << /N << /On 15 0 R /Off 16 0 R >> >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (text) /V (typed) /DV (default) "
       "/Rect [0.5 0 10 10] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Ch /T (list) /Opt [(a) (b)] /V (b) /I [1] "
       "/DV (a) /Rect [0 20 10 30] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (combo) /V (x) "
       "/Rect [0 40 10 40] >>",
       "/BBox [0 0 40 40]\nstream\n0 0 1 rg 0 0 40 40 re f",
       "/BBox [0 0 40 40]\nstream\n1 0 0 rg 0 0 40 40 re f",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (same) /V (d) /DV (d) /Rect [0 60 10 70] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect [0 80 10 90] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Rect [90 0 100 10] >>"});
}

TEST_F(FormActionTest, ResetRepaintsTheResetFieldsOfRegisteredPages) {
  Open(ResetDocument("<< /S /ResetForm >>"));
  Recorder& recorder = NewRecorder();
  FPDF_FORMHANDLE form = Form(recorder);
  FPDF_PAGE page = Registered(form, 0);
  EXPECT_EQ(Middle(form, page), kBlue);
  PDFium_FORMDoPageAAction(page, form, 0);
  // The text field already at its default, the push button and the signature: no repaint.
  // An empty Rect is not widened.
  EXPECT_EQ(recorder.events, (Events{"repaint 29 29 71 71", "repaint -1 -1 11 11",
                                     "repaint -1 19 11 31", "repaint 0 40 10 40"}));
  EXPECT_EQ(recorder.repainted, std::vector<FPDF_PAGE>(4, page));
  EXPECT_EQ(Middle(form, page), kRed) << "the check box is off";
  EXPECT_TRUE(recorder.inside_entry_point);
}

TEST_F(FormActionTest, ResetThroughTheLibrarysOwnRecord) {
  Open(ResetDocument("<< /S /ResetForm /Fields [(check)] >>"));
  FPDF_FORMHANDLE form = GetFPDFForm(document_);
  FPDF_PAGE page = Registered(form, 0);
  EXPECT_EQ(Middle(form, page), kBlue);
  PDFium_FORMDoPageAAction(page, form, 0);
  EXPECT_EQ(Middle(form, page), kRed);
}

TEST_F(FormActionTest, ResetThroughTheLibrarysOwnRecordWithWidgetsOnOtherPages) {
  // A check box with a widget on each of the first two pages (objects 10 and 11), on and off
  // drawn blue and red; the first page's open action and the will-close action reset it.
  const std::string widget =
      "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /AS /On /Rect [30 30 70 70] "
      "/AP << /N << /On 13 0 R /Off 14 0 R >> >> >>";
  const std::string data =
      Document({"/Annots [10 0 R] /AA << /O << /S /ResetForm >> >>", "/Annots [11 0 R]"},
               "/AcroForm << /Fields [12 0 R] >> /AA << /WC << /S /ResetForm >> >>",
               {widget, widget, "<< /FT /Btn /T (check) /V /On /DV /Off /Kids [10 0 R 11 0 R] >>",
                "/BBox [0 0 40 40]\nstream\n0 0 1 rg 0 0 40 40 re f",
                "/BBox [0 0 40 40]\nstream\n1 0 0 rg 0 0 40 40 re f"});
  // The page lookup runs inside each action, under its lock: for the widget of the page not
  // registered, and for both widgets while no page is registered. Both actions return and
  // the field is off on every page.
  Open(data);
  FPDF_FORMHANDLE form = GetFPDFForm(document_);
  FPDF_PAGE first = Registered(form, 0);
  FPDF_PAGE second = Page(1);
  PDFium_FORMDoPageAAction(first, form, 0);
  EXPECT_EQ(Middle(form, first), kRed);
  EXPECT_EQ(Middle(form, second), kRed);
  Close();
  Open(data);
  PDFium_DoDocumentAAction(GetFPDFForm(document_));
  FPDF_FORMHANDLE drawing = GetFPDFForm(document_);
  EXPECT_EQ(Middle(drawing, Page(0)), kRed);
  EXPECT_EQ(Middle(drawing, Page(1)), kRed);
}

TEST_F(FormActionTest, ResetWithoutRegisteredPagesOnlyAsksForPages) {
  // Run as the will-close action: no page is registered.
  Open(Document({"/Annots [10 0 R 11 0 R]"},
                "/AcroForm << /Fields [10 0 R 11 0 R] >> /AA << /WC << /S /ResetForm >> >>",
                {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /V (x) /Rect [0 0 9 9] >>",
                 "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /V /On /Rect [0 0 9 9] >>"}));
  Recorder& recorder = NewRecorder();
  PDFium_DoDocumentAAction(Form(recorder));
  // Text fields are looked up for their appearance, then for the repaint; check boxes once.
  EXPECT_EQ(recorder.events, (Events{"page 0", "page 0", "page 0"}));
}

TEST_F(FormActionTest, ResetNamesFieldsToResetOrToKeep) {
  struct Case {
    std::string action;
    Events expected;
  };
  const Case cases[] = {
      {"<< /S /ResetForm /Fields [(text) (nothing) 12 0 R 7] >>", {"repaint -1 -1 11 11"}},
      {"<< /S /ResetForm /Fields (list) /Flags 0 >>", {"repaint -1 19 11 31"}},
      {"<< /S /ResetForm /Fields [(text) (list) (combo)] /Flags 1 >>", {"repaint 29 29 71 71"}},
      {"<< /S /ResetForm /Fields [] /Flags 3 >>",
       {"repaint 29 29 71 71", "repaint -1 -1 11 11", "repaint -1 19 11 31", "repaint 0 40 10 40"}},
      {"<< /S /ResetForm /Fields [] >>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Open(ResetDocument(c.action));
    EXPECT_EQ(OpenPage(NewRecorder()), c.expected);
    Close();
  }
}

TEST_F(FormActionTest, ResetOfTenThousandFields) {
  constexpr int kFields = 10000;
  std::string annots, other_annots, fields;
  std::vector<std::string> objects;
  for (int i = 0; i < kFields; ++i) {
    const std::string ref = std::to_string(10 + i) + " 0 R ";
    // Half of them on the first page, half on the second, which is not registered.
    (i % 2 == 0 ? annots : other_annots) += ref;
    fields += ref;
    objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" + std::to_string(i) +
                      ") /V (v) /Rect [0 0 10 10] >>");
  }
  Open(Document({"/Annots [" + annots + "] /AA << /O << /S /ResetForm >> >>",
                 "/Annots [" + other_annots + "]"},
                "/AcroForm << /Fields [" + fields + "] >>", objects));
  const Events events = OpenPage(NewRecorder());
  // A repaint for each widget on the registered page, two lookups for each of the others.
  ASSERT_EQ(events.size(), static_cast<size_t>(kFields / 2 * 3));
  EXPECT_EQ(events[0], "repaint -1 -1 11 11");
  EXPECT_EQ(events[1], "page 1");
  EXPECT_EQ(events[2], "page 1");
}

}  // namespace
