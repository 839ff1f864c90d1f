// Form environments through the host interface: which records and documents create one,
// GetFPDFForm's own record, form fields in page buffer renders, and pages registered and
// closed without any callback of the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/host/form_pixels.h"
#include "tests/support/pdf_builder.h"

namespace {

using form_pixels::kRed;
using form_pixels::kWhite;
using form_pixels::Middle;
using testing_support::PdfBuilder;

// Two pages, 100 by 100 points, each with a text field filled red by its built appearance.
std::string TwoPagesWithFields() {
  // Page 0 gets object 10 as its only annotation and page 1 gets object 11, so each page holds
  // exactly one widget.
  PdfBuilder builder = PdfBuilder::WithPages(
      {"/MediaBox [0 0 100 100] /Annots [10 0 R]", "/MediaBox [0 0 100 100] /Annots [11 0 R]"});
  // Object 1 is written here with an AcroForm whose Fields list both widgets, so the two
  // annotations are form fields of the document.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] >> >>");
  for (int i = 0; i < 2; ++i) {
    // The fields are named f0 and f1; /MK /BG [1 0 0] is a red background, and the Rect 20..80
    // covers the point (50, 50) that Middle samples.
    builder.Object(10 + i, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" + std::to_string(i) +
                               ") /Rect [20 20 80 80] /MK << /BG [1 0 0] >> >>");
  }
  return builder.Build();
}

class FormEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PDFium_InitLibrary();
    // The bytes are a member so they outlive the document loaded from them, which is closed only
    // in TearDown.
    data_ = TwoPagesWithFields();
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    ASSERT_NE(document_, nullptr);
  }
  void TearDown() override { PDFium_CloseDocument(document_); }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
};

TEST_F(FormEnvironmentTest, CreationNeedsARecordOfVersionOneOrTwoAndADocument) {
  // Records are never released by the engine; these live as long as the test program.
  static FPDF_FORMFILLINFO records[6];
  // The first three versions (0, 3, -1) are expected to be refused; 1 and 2 are accepted, and the
  // last 1 checks that a second record of the same version still gives an environment.
  const int versions[] = {0, 3, -1, 1, 2, 1};
  for (int i = 0; i < 6; ++i) records[i].version = versions[i];
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PDFium_FPDFDOCInitFormFillEnvironment(document_, &records[i]), nullptr)
        << versions[i];
  }
  // A null record or a null document gives no environment either.
  EXPECT_EQ(PDFium_FPDFDOCInitFormFillEnvironment(document_, nullptr), nullptr);
  EXPECT_EQ(PDFium_FPDFDOCInitFormFillEnvironment(nullptr, &records[3]), nullptr);
  FPDF_FORMHANDLE one = PDFium_FPDFDOCInitFormFillEnvironment(document_, &records[3]);
  FPDF_FORMHANDLE two = PDFium_FPDFDOCInitFormFillEnvironment(document_, &records[4]);
  FPDF_FORMHANDLE again = PDFium_FPDFDOCInitFormFillEnvironment(document_, &records[5]);
  EXPECT_NE(one, nullptr);
  EXPECT_NE(two, nullptr);
  EXPECT_NE(again, nullptr);
  // Each accepted record gives its own handle on the same document, even with the same version as
  // another.
  EXPECT_NE(one, two);
  EXPECT_NE(one, again);
}

TEST_F(FormEnvironmentTest, GetFPDFFormMakesANewEnvironmentPerCall) {
  // A null document gives null; each call on a real document is expected to return a distinct
  // handle, and both draw page 0's field red.
  EXPECT_EQ(GetFPDFForm(nullptr), nullptr);
  FPDF_FORMHANDLE one = GetFPDFForm(document_);
  FPDF_FORMHANDLE two = GetFPDFForm(document_);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  FPDF_PAGE page = PDFium_LoadPage(document_, 0);
  EXPECT_EQ(Middle(one, page), kRed);
  EXPECT_EQ(Middle(two, page), kRed);
  PDFium_ClosePage(page);
}

TEST_F(FormEnvironmentTest, PageBufferRendersDrawTheFieldsOfTheirForm) {
  FPDF_PAGE page = PDFium_LoadPage(document_, 0);
  RenderPageRequest request;
  // Zeroing the whole request leaves every field this test does not set, such as the clip, at
  // zero.
  std::memset(&request, 0, sizeof(request));
  request.page = page;
  request.output_width = 100;
  request.output_height = 100;
  request.antialias = 1;
  // 0xFFFFFFFF is opaque white, so a pixel outside any drawn field reads kWhite.
  request.background = static_cast<int>(0xFFFFFFFFu);
  // Without a form the widget is expected to stay undrawn (white); with the document's form its
  // red background shows.
  for (FPDF_FORMHANDLE form : {static_cast<FPDF_FORMHANDLE>(nullptr), GetFPDFForm(document_)}) {
    request.form = form;
    RenderPageResult* result = RenderPageToByteArray(&request);
    ASSERT_NE(result, nullptr);
    // Row 50 times the stride plus 4 bytes for each of 50 columns; with a stride of 400 that is 50
    // * 400 + 200 = 20200.
    const uint8_t* p = static_cast<const uint8_t*>(result->buffer) + 50 * result->stride + 50 * 4;
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[3]}), form ? kRed : kWhite);
    FPDFFreeMemory(result);
  }
  PDFium_ClosePage(page);
}

// Every callback of a host record counts its calls.
int calls = 0;

void Release(FPDF_FORMFILLINFO*) { ++calls; }
void Repaint(FPDF_FORMFILLINFO*, FPDF_PAGE, double, double, double, double) { ++calls; }
void SetCursor(FPDF_FORMFILLINFO*, int) { ++calls; }
int SetTimer(FPDF_FORMFILLINFO*, int, void (*)(int)) { return ++calls; }
void KillTimer(FPDF_FORMFILLINFO*, int) { ++calls; }
void OnChange(FPDF_FORMFILLINFO*) { ++calls; }
FPDF_PAGE GetPage(FPDF_FORMFILLINFO*, FPDF_DOCUMENT, int) {
  ++calls;
  return nullptr;
}
void NamedAction(FPDF_FORMFILLINFO*, const char*) { ++calls; }
void FieldFocus() { ++calls; }
void Uri(FPDF_FORMFILLINFO*, const char*) { ++calls; }
void GoTo(FPDF_FORMFILLINFO*, int, int, float*, int) { ++calls; }

TEST_F(FormEnvironmentTest, RegisteringDrawingAndClosingPagesCallNothingBack) {
  static FPDF_FORMFILLINFO record;
  record.version = 2;
  record.release = Release;
  record.repaint = Repaint;
  record.output_selected_rect = Repaint;
  record.set_cursor = SetCursor;
  record.set_timer = SetTimer;
  record.kill_timer = KillTimer;
  record.on_change = OnChange;
  record.get_page = GetPage;
  record.named_action = NamedAction;
  record.text_field_focus = FieldFocus;
  record.uri_action = Uri;
  record.go_to = GoTo;
  record.focus_change = FieldFocus;
  // Reset just before the environment is created, so only calls made during this test are counted.
  calls = 0;
  FPDF_FORMHANDLE form = PDFium_FPDFDOCInitFormFillEnvironment(document_, &record);
  ASSERT_NE(form, nullptr);
  FPDF_PAGE first = PDFium_LoadPage(document_, 0);
  FPDF_PAGE second = PDFium_LoadPage(document_, 1);
  PDFium_FORMOnAfterLoadPage(first, form);
  // Registering the same page twice, a null page and a null form are all expected to pass without
  // a crash or any callback.
  PDFium_FORMOnAfterLoadPage(first, form);
  PDFium_FORMOnAfterLoadPage(nullptr, form);
  PDFium_FORMOnAfterLoadPage(first, nullptr);
  EXPECT_EQ(Middle(form, first), kRed);
  EXPECT_EQ(Middle(form, second), kRed);
  // Highlight colour 0xFF00 at alpha 255 sets only the green byte, so after this the sampled
  // middle pixel reads {0, 255, 0, 255} instead of red.
  PDFium_SetFormFieldHighlightColor(form, 0, 0xFF00);
  PDFium_SetFormFieldHighlightAlpha(form, 255);
  PDFium_ClosePage(first);
  // The environment goes on with its other pages, and with pages loaded anew.
  EXPECT_EQ(Middle(form, second), (std::vector<int>{0, 255, 0, 255}));
  // Page 0 loaded again after its close still gets the highlight from the same environment.
  FPDF_PAGE reloaded = PDFium_LoadPage(document_, 0);
  EXPECT_EQ(Middle(form, reloaded), (std::vector<int>{0, 255, 0, 255}));
  PDFium_ClosePage(reloaded);
  PDFium_ClosePage(second);
  // No callback of the record may have run in any of the steps above.
  EXPECT_EQ(calls, 0);
}

TEST_F(FormEnvironmentTest, PagesOfAnotherDocumentAreNotDrawn) {
  FPDF_FORMHANDLE form = GetFPDFForm(document_);
  unsigned long error = 0;
  FPDF_DOCUMENT other =
      PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
  FPDF_PAGE page = PDFium_LoadPage(other, 0);
  // A form of one document draws nothing on a page of another document loaded from the same bytes,
  // while that document's own form draws the field red.
  EXPECT_EQ(Middle(form, page), kWhite);
  EXPECT_EQ(Middle(GetFPDFForm(other), page), kRed);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(other);
}

}  // namespace
