// Hide and reset-form actions inside the engine: the annotation flags a hide leaves, the
// values, selections and states a reset leaves, and appearances built again from them.
#include <gtest/gtest.h>

#include <string>

#include "engine/form/field_reset.h"
#include "engine/form/form_environment.h"
#include "engine/fpdf/handles.h"
#include "fpdf_engine.h"
#include "tests/support/pdf_builder.h"

namespace engine::form {
namespace {

using fpdf::ToForm;
using fpdf::ToPage;
using testing_support::PdfBuilder;

// Each test calls Open once. TearDown closes only the page and document that Open got as far as
// creating, hence the null checks.
class FormActionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (page_) FPDF_ClosePage(page_);
    if (document_) FPDF_CloseDocument(document_);
  }

  // One page whose annotations are objects 10, 11, ... (all of them fields of the form) and
  // whose open action is `action`.
  void Open(const std::string& action, const std::vector<std::string>& fields) {
    std::string refs;
    // With three fields this gives "10 0 R 11 0 R 12 0 R ". The same list fills both the page's
    // /Annots and the form's /Fields.
    for (size_t i = 0; i < fields.size(); ++i) refs += std::to_string(10 + i) + " 0 R ";
    PdfBuilder builder = PdfBuilder::WithPages(
        {"/MediaBox [0 0 100 100] /Annots [" + refs + "] /AA << /O " + action + " >>"});
    // The /DA default appearance names /Helv, and /DR maps that name to the Type1 Helvetica font
    // in object 5.
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs +
                          "] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >> >>");
    builder.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (size_t i = 0; i < fields.size(); ++i) builder.Object(static_cast<int>(10 + i), fields[i]);
    data_ = builder.Build();
    FPDF_InitLibrary();
    document_ = FPDF_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr);
    // A failed ASSERT here returns only from Open, so page_ stays null and TearDown skips it.
    ASSERT_NE(document_, nullptr);
    page_ = FPDF_LoadPage(document_, 0);
    record_.version = 1;
    form_ = FPDFDOC_InitFormFillEnvironment(document_, &record_);
    // Registering the page creates the view that WidgetAt reads; without this step ViewOf returns
    // null.
    FORM_OnAfterLoadPage(page_, form_);
  }

  // Runs the action that Open placed under /AA /O. The test that passes "null" as the action calls
  // ResetField directly instead.
  void RunOpenAction() { FORM_DoPageAAction(page_, form_, 0); }

  Field& FieldNamed(const std::u16string& name) {
    return *ToForm(form_)->form().FieldsNamed(name).at(0);
  }
  Widget& WidgetAt(size_t index) {
    return *ToForm(form_)->ViewOf(ToPage(page_))->widgets().at(index);
  }
  // Gives the value in PDF syntax, such as "(start)" for a string or "/One" for a name.
  std::string Unparsed(Field& field, const std::string& key) {
    return field.dict().getKey(key).unparse();
  }

  std::string data_;
  FPDF_FORMFILLINFO record_ = {};
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
  FPDF_FORMHANDLE form_ = nullptr;
};

// Field a has /F 37 (32+4+1); hiding it keeps only 4 and adds 2, giving 6. Field b has /F 39
// (32+4+2+1) and /H false, which shows it and leaves only 4. Field c is named by neither action
// and keeps 4.
TEST_F(FormActionsTest, HideSetsOnlyTheHiddenFlagAndShowClearsTheOthers) {
  Open("<< /S /Hide /T (a) /Next << /S /Hide /T (b) /H false >> >>",
       {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /F 37 /Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /F 39 /Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (c) /F 4 /Rect [0 0 9 9] >>"});
  RunOpenAction();
  EXPECT_EQ(WidgetAt(0).AnnotationFlags(), 4 | 2);
  EXPECT_EQ(WidgetAt(1).AnnotationFlags(), 4);
  EXPECT_EQ(WidgetAt(2).AnnotationFlags(), 4);
}

// Widget indices follow /Annots. Objects 10 to 12 are widgets 0 to 2. The radio parent 13 and the
// stream 16 are not widgets, so 14 and 15 become widgets 3 and 4, and the check box 17 becomes
// widget 5.
TEST_F(FormActionsTest, ResetRestoresDefaultsAndBuildsAppearancesAgain) {
  Open("<< /S /ResetForm >>",
       {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (text) /V (typed) /DV (start) "
        "/Rect [0 0 50 20] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (plain) /V (typed) /Rect [0 20 50 40] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /T (list) /Opt [(a) (b) (c)] /V [(b) (c)] "
        "/I [1 2] /DV (a) /Rect [0 40 50 60] >>",
        "<< /FT /Btn /Ff 32768 /T (radio) /V /Two /DV /One /Kids [14 0 R 15 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /AS /Off /Rect [60 0 70 10] "
        "/AP << /N << /One 16 0 R /Off 16 0 R >> >> >>",
        "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /AS /Two /Rect [80 0 90 10] "
        "/AP << /N << /Two 16 0 R /Off 16 0 R >> >> >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (check) /V /Yes /Rect [60 20 70 30] >>"});
  // Object 10 has no /AP, so an appearance is already built from "typed"; after the reset it must
  // be built again from "start".
  ASSERT_NE(WidgetAt(0).BuiltAppearance(), nullptr);
  RunOpenAction();
  EXPECT_EQ(Unparsed(FieldNamed(u"text"), "/V"), "(start)");
  EXPECT_NE(WidgetAt(0).BuiltAppearance()->content.find("(start) Tj"), std::string::npos);
  EXPECT_TRUE(FieldNamed(u"plain").dict().getKey("/V").isNull()) << "no default";
  EXPECT_EQ(WidgetAt(1).BuiltAppearance()->content.find("(typed)"), std::string::npos);
  EXPECT_EQ(Unparsed(FieldNamed(u"list"), "/V"), "(a)");
  EXPECT_FALSE(FieldNamed(u"list").dict().hasKey("/I"));
  EXPECT_EQ(Unparsed(FieldNamed(u"radio"), "/V"), "/One");
  // The radio's /DV /One comes back. Widget 3 has a /One appearance and takes it, while widget 4
  // only has /Two and /Off, so it turns /Off.
  EXPECT_EQ(WidgetAt(3).AppearanceState(), "/One");
  EXPECT_EQ(WidgetAt(4).AppearanceState(), "/Off");
  // The check box has no /DV, so its /V is removed and its widget falls back to /Off.
  EXPECT_TRUE(FieldNamed(u"check").dict().getKey("/V").isNull());
  EXPECT_EQ(WidgetAt(5).AppearanceState(), "/Off");
}

// The result tells whether ResetField changed the field. Equal /V and /DV change nothing unless an
// /RV sits beside them. Push buttons and signatures keep their values. A field without /FT takes a
// non-string /DV such as 5 as it is.
TEST_F(FormActionsTest, FieldsWithoutAValueToRestoreAreLeftAlone) {
  Open("null",
       {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (same) /V (d) /DV (d) /Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (rich) /V (d) /DV (d) /RV (<p>d</p>) "
        "/Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /V (x) /Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /V << >> /Rect [0 0 9 9] >>",
        "<< /Type /Annot /Subtype /Widget /T (odd) /V (x) /DV 5 /Rect [0 0 9 9] >>"});
  EXPECT_FALSE(ResetField(FieldNamed(u"same")));
  EXPECT_TRUE(ResetField(FieldNamed(u"rich")));
  EXPECT_FALSE(ResetField(FieldNamed(u"push")));
  EXPECT_EQ(Unparsed(FieldNamed(u"push"), "/V"), "(x)");
  EXPECT_FALSE(ResetField(FieldNamed(u"sig")));
  EXPECT_TRUE(FieldNamed(u"sig").dict().getKey("/V").isDictionary());
  EXPECT_TRUE(ResetField(FieldNamed(u"odd")));
  EXPECT_EQ(Unparsed(FieldNamed(u"odd"), "/V"), "5");
}

}  // namespace
}  // namespace engine::form
