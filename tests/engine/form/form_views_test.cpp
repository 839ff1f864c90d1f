// Form environments inside the engine: page registration by FORM_OnAfterLoadPage and by
// form drawing, the views that closing pages and documents drop, widgets found on views,
// their appearance states, and appearances built again after a value changes.
#include "engine/form/form_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fpdf/handles.h"
#include "fpdf_engine.h"
#include "tests/support/pdf_builder.h"

namespace engine::form {
namespace {

using fpdf::ToForm;
using fpdf::ToPage;
using testing_support::PdfBuilder;

// One page with a pop-up, a text field, a check box without AS, a widget outside the form
// and a link.
std::string Fixture() {
  // /Annots lists object 11 both first and last, so the view must keep each widget once. Object 13
  // is a widget that /Fields does not list.
  PdfBuilder builder = PdfBuilder::WithPages(
      {"/MediaBox [0 0 100 100] /Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 11 0 R]"});
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [11 0 R 12 0 R] >> >>");
  builder.Object(10, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] >>");
  builder.Object(11,
                 "<< /Type /Annot /Subtype /Widget /FT /Tx /T (t) /V (old) /Rect [10 10 90 "
                 "30] >>");
  builder.Object(12,
                 "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /V /On /Rect [10 40 30 60] "
                 "/AP << /N << /On 15 0 R /Off 15 0 R >> >> >>");
  builder.Object(13, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (stray) /Rect [0 0 5 5] >>");
  builder.Object(14, "<< /Type /Annot /Subtype /Link /Rect [0 0 5 5] >>");
  // One stream serves as both the /On and the /Off appearance of the check box.
  builder.Stream(15, "/BBox [0 0 20 20]", "0 g 0 0 20 20 re f");
  return builder.Build();
}

// SetUp creates the form environment but registers no page, so each test decides how the page's
// view comes to exist.
class FormViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FPDF_InitLibrary();
    data_ = Fixture();
    document_ = FPDF_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr);
    ASSERT_NE(document_, nullptr);
    page_ = FPDF_LoadPage(document_, 0);
    ASSERT_NE(page_, nullptr);
    record_.version = 1;
    form_ = FPDFDOC_InitFormFillEnvironment(document_, &record_);
    ASSERT_NE(form_, nullptr);
  }
  // Tests that close the page or document themselves set these members to null before TearDown
  // runs.
  void TearDown() override {
    FPDF_ClosePage(page_);
    FPDF_CloseDocument(document_);
  }

  FormEnvironment& environment() { return *ToForm(form_); }

  void Draw(FPDF_BITMAP bitmap) { FPDF_FFLDraw(form_, bitmap, page_, 0, 0, 100, 100, 0, 0); }

  std::string data_;
  FPDF_FORMFILLINFO record_ = {};
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
  FPDF_FORMHANDLE form_ = nullptr;
};

TEST_F(FormViewsTest, FormDrawingRegistersThePageUnlessItDrawsNothing) {
  FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(100, 100, 4, nullptr, 0);
  // Neither a null bitmap nor a null page registers a view; only the later draw with both does.
  Draw(nullptr);
  FPDF_FFLDraw(form_, bitmap, nullptr, 0, 0, 100, 100, 0, 0);
  EXPECT_EQ(environment().ViewOf(ToPage(page_)), nullptr);
  Draw(bitmap);
  FPDFBitmap_Destroy(bitmap);
  const PageView* view = environment().ViewOf(ToPage(page_));
  ASSERT_NE(view, nullptr);
  // The pop-up (10) is kept apart from widgets. The link (14) and the unlisted widget (13) are
  // dropped, and 11 appears once despite its two /Annots entries.
  EXPECT_EQ(view->popups().size(), 1u);
  ASSERT_EQ(view->widgets().size(), 2u) << "form fields only, each once";
  EXPECT_EQ(view->widgets()[0]->annot().getObjGen(), QPDFObjGen(11, 0));
  EXPECT_EQ(view->FindWidget(QPDFObjGen(12, 0)), view->widgets()[1].get());
  EXPECT_EQ(view->FindWidget(QPDFObjGen(13, 0)), nullptr);
  // The widget refers to the very Field the form holds, so both lookups give the same address.
  EXPECT_EQ(&view->widgets()[0]->field(), environment().form().FieldsNamed(u"t")[0]);
}

TEST_F(FormViewsTest, ClosingPagesAndDocumentsDropWhatRefersToThem) {
  FPDF_FORMHANDLE other = FPDFDOC_InitFormFillEnvironment(document_, &record_);
  FORM_OnAfterLoadPage(page_, form_);
  FORM_OnAfterLoadPage(page_, other);
  // Loading page 0 again gives a second page handle, and form_ then holds two views, one per
  // handle.
  FPDF_PAGE second = FPDF_LoadPage(document_, 0);
  FORM_OnAfterLoadPage(second, form_);
  EXPECT_EQ(environment().views().size(), 2u);
  FPDF_ClosePage(second);
  EXPECT_EQ(environment().views().size(), 1u);
  EXPECT_NE(environment().ViewOf(ToPage(page_)), nullptr);
  // Closing the page drops its view from both environments it was registered with.
  FPDF_ClosePage(page_);
  EXPECT_TRUE(environment().views().empty());
  EXPECT_TRUE(ToForm(other)->views().empty());
  // Closing the document clears document() in every environment opened on it.
  FPDF_CloseDocument(document_);
  EXPECT_EQ(environment().document(), nullptr);
  EXPECT_EQ(ToForm(other)->document(), nullptr);
  // The closed handles are not used again.
  page_ = nullptr;
  document_ = nullptr;
}

// Object 12 has no /AS, so its state comes from /V when the normal appearance has that name. /On
// exists, while /Other does not and gives /Off. Once /AS is set, it decides. The text field has no
// states and gives "".
TEST_F(FormViewsTest, ButtonStatesComeFromASOrTheValue) {
  FORM_OnAfterLoadPage(page_, form_);
  Widget& check = *environment().ViewOf(ToPage(page_))->widgets()[1];
  EXPECT_EQ(check.AppearanceState(), "/On");
  EXPECT_TRUE(check.NormalAppearance().isStream());
  check.field().dict().replaceKey("/V", QPDFObjectHandle::newName("/Other"));
  EXPECT_EQ(check.AppearanceState(), "/Off");
  check.annot().replaceKey("/AS", QPDFObjectHandle::newName("/On"));
  EXPECT_EQ(check.AppearanceState(), "/On");
  EXPECT_EQ(environment().ViewOf(ToPage(page_))->widgets()[0]->AppearanceState(), "");
}

// Object 11 has no /AP, so its widget carries an appearance built from /V. After /V changes,
// BuildAppearance reads the value again and the content shows "new".
TEST_F(FormViewsTest, AppearancesAreBuiltAgainFromChangedValues) {
  FORM_OnAfterLoadPage(page_, form_);
  Widget& text = *environment().ViewOf(ToPage(page_))->widgets()[0];
  ASSERT_NE(text.BuiltAppearance(), nullptr) << "no AP dictionary";
  EXPECT_NE(text.BuiltAppearance()->content.find("(old) Tj"), std::string::npos);
  text.field().dict().replaceKey("/V", QPDFObjectHandle::newString("new"));
  text.BuildAppearance(*environment().document(), environment().form());
  EXPECT_NE(text.BuiltAppearance()->content.find("(new) Tj"), std::string::npos);
  // A widget with an AP dictionary keeps it when the form does not ask for appearances.
  Widget& check = *environment().ViewOf(ToPage(page_))->widgets()[1];
  EXPECT_EQ(check.BuiltAppearance(), nullptr) << "has an AP dictionary";
}

}  // namespace
}  // namespace engine::form
