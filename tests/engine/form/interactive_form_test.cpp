// The field tree of a document's interactive form: full names, inherited entries, the field
// kinds, widgets matched to fields, and hostile trees (cycles, great depth, Kids that are no
// dictionaries).
#include "engine/form/interactive_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document_loader.h"
#include "engine/doc/memory_source.h"
#include "tests/support/pdf_builder.h"

namespace engine::form {
namespace {

using testing_support::PdfBuilder;

// Load may run several times in one test; each call builds a fresh file and replaces data_,
// document_ and form_.
class InteractiveFormTest : public ::testing::Test {
 protected:
  // Loads a document whose catalog has the AcroForm `acro_form` and the given objects
  // (numbered from 10).
  void Load(const std::string& acro_form, const std::vector<std::string>& objects) {
    // The AcroForm text goes into the catalog verbatim, so a test can pass a value that is not a
    // dictionary, such as "7".
    PdfBuilder builder = PdfBuilder::WithPages({"/MediaBox [0 0 100 100]"});
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm " + acro_form + " >>");
    for (size_t i = 0; i < objects.size(); ++i) {
      builder.Object(static_cast<int>(10 + i), objects[i]);
    }
    data_ = builder.Build();
    doc::LoadResult result =
        doc::LoadDocument(std::make_shared<doc::MemorySource>(data_.data(), data_.size()), nullptr);
    ASSERT_NE(result.document, nullptr);
    document_ = std::move(result.document);
    form_ = std::make_unique<InteractiveForm>(*document_);
  }

  // Full names of fields(), in the order the form keeps them.
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const auto& field : form_->fields()) names.push_back(field->full_name());
    return names;
  }

  std::string data_;
  std::unique_ptr<doc::Document> document_;
  std::unique_ptr<InteractiveForm> form_;
};

// Object 10 "person" holds 11 "name" (widgets 12 and 16) and the nameless 13. Under 13 sits 15
// "inner", which has no widget yet still counts, and the nameless node adds no part to
// "person.inner". Object 14 is a field and its own widget; its /T is a UTF-16BE string with a
// byte-order mark, read as "é".
TEST_F(InteractiveFormTest, FullNamesInheritedEntriesAndWidgets) {
  Load("<< /Fields [10 0 R 14 0 R] /NeedAppearances true /DA (/Helv 9 Tf 0 g) /Q 2 >>",
       {
           // 10: a parent with a terminal child of two widgets and a nameless middle node.
           "<< /T (person) /FT /Tx /Ff 4096 /V (inherited) /Kids [11 0 R 13 0 R] >>",
           "<< /T (name) /Parent 10 0 R /Kids [12 0 R 16 0 R] >>",
           "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 1 1] >>",
           "<< /Parent 10 0 R /Kids [15 0 R] >>",
           // 14: a field that is its own widget.
           "<< /Type /Annot /Subtype /Widget /T <feff00e9> /FT /Btn /Rect [0 0 1 1] >>",
           "<< /T (inner) /Parent 13 0 R /Ff 1 >>",
           "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 1 1] >>",
       });
  // Order follows /Fields and then /Kids depth first: person's two terminal fields, then object
  // 14.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"person.name", u"person.inner", u"\u00e9"}));
  EXPECT_TRUE(form_->need_appearances());
  EXPECT_EQ(form_->default_appearance(), "/Helv 9 Tf 0 g");
  EXPECT_EQ(form_->default_quadding(), 2);

  const std::vector<Field*> named = form_->FieldsNamed(u"person.name");
  ASSERT_EQ(named.size(), 1u);
  const Field& name = *named[0];
  EXPECT_EQ(name.type(), FieldType::kTextField);
  EXPECT_EQ(name.flags(), 4096u);
  // "name" has no /V of its own, so the lookup climbs to parent 10. /MaxLen is nowhere in the
  // chain and comes back null.
  EXPECT_EQ(name.Inherited("/V").getUTF8Value(), "inherited");
  EXPECT_TRUE(name.Inherited("/MaxLen").isNull());
  ASSERT_EQ(name.widgets().size(), 2u);
  EXPECT_EQ(form_->FieldOfWidget(QPDFObjGen(12, 0)), &name);
  EXPECT_EQ(form_->FieldOfWidget(QPDFObjGen(16, 0)), &name);
  EXPECT_EQ(form_->FieldsNamed(u"person.inner")[0]->flags(), 1u) << "own Ff wins";
  EXPECT_EQ(form_->FieldOfWidget(QPDFObjGen(14, 0))->type(), FieldType::kCheckBox);
  // Object 10 has kids and is no widget, and "person" is not a terminal field, so neither lookup
  // finds it.
  EXPECT_EQ(form_->FieldOfWidget(QPDFObjGen(10, 0)), nullptr);
  EXPECT_TRUE(form_->FieldsNamed(u"person").empty());
}

TEST_F(InteractiveFormTest, KindsFollowTheFieldTypeAndFlags) {
  struct Case {
    const char* entries;
    FieldType type;
  } cases[] = {
      {"/FT /Btn /Ff 65536", FieldType::kPushButton},
      {"/FT /Btn /Ff 98304", FieldType::kPushButton},
      {"/FT /Btn", FieldType::kCheckBox},
      {"/FT /Btn /Ff 32768", FieldType::kRadioButton},
      {"/FT /Ch /Ff 131072", FieldType::kComboBox},
      {"/FT /Ch /Ff 393216", FieldType::kComboBox},
      {"/FT /Ch", FieldType::kListBox},
      {"/FT /Tx", FieldType::kTextField},
      {"/FT /Tx /Ff 33554432", FieldType::kTextField},
      {"/FT /Tx /Ff 1048576", FieldType::kTextField},
      {"/FT /Sig", FieldType::kSignature},
      {"", FieldType::kUnknown},
      {"/FT /Xx", FieldType::kUnknown},
      {"/FT (Tx)", FieldType::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // Each case reloads a one-field document whose field dictionary is also its own widget.
    Load("<< /Fields [10 0 R] >>",
         {std::string("<< /T (f) /Subtype /Widget /Rect [0 0 1 1] ") + c.entries + " >>"});
    ASSERT_EQ(form_->fields().size(), 1u);
    EXPECT_EQ(form_->fields()[0]->type(), c.type);
  }
}

TEST_F(InteractiveFormTest, HostileTreesEndAndKeepWhatTheyCan) {
  // A cycle through the root, Kids that are no dictionaries, a node listed twice, and a
  // chain of 5000 nested fields.
  std::vector<std::string> objects = {
      "<< /T (a) /Kids [10 0 R 11 0 R 11 0 R 7 (x) null [] 12 0 R] >>",
      "<< /T (b) /FT /Tx /Parent 10 0 R /Subtype /Widget /Rect [0 0 1 1] >>",
      "<< /T (n0) /Kids [13 0 R] >>",
  };
  constexpr int kDepth = 5000;
  for (int i = 1; i < kDepth; ++i) {
    objects.push_back("<< /T (n" + std::to_string(i) + ") /Parent " + std::to_string(11 + i) +
                      " 0 R /Kids [" + std::to_string(13 + i) + " 0 R] >>");
  }
  objects.push_back("<< /T (end) /FT /Tx /Kids [10 0 R 12 0 R] >>");
  Load("<< /Fields [10 0 R 10 0 R 3 (junk)] >>", objects);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"a.b"}));
  // Lookups along Parent chains end, however long the chain and in a cycle.
  const Field deepest(document_->qpdf().getObjectByID(11 + kDepth, 0), u"deep");
  EXPECT_TRUE(deepest.Inherited("/V").isNull());
  EXPECT_EQ(deepest.type(), FieldType::kUnknown);
  // Objects 10 and 11 name each other as /Parent. /FT /Ch is found on 11, and the /V lookup, which
  // finds nothing, still ends.
  Load("<< /Fields [10 0 R] >>",
       {"<< /T (a) /Parent 11 0 R /Subtype /Widget >>", "<< /Parent 10 0 R /FT /Ch >>"});
  EXPECT_EQ(form_->fields()[0]->type(), FieldType::kListBox);
  EXPECT_TRUE(form_->fields()[0]->Inherited("/V").isNull());

  // A /Fields that is not an array gives no fields. So does an AcroForm that is not a dictionary,
  // which also reads NeedAppearances as false.
  Load("<< /Fields 10 0 R >>", {"<< /T (x) >>"});
  EXPECT_TRUE(form_->fields().empty());
  Load("7", {});
  EXPECT_TRUE(form_->fields().empty());
  EXPECT_FALSE(form_->need_appearances());
}

}  // namespace
}  // namespace engine::form
