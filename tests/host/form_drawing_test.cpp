// Form drawing through the host interface: which fields PDFium_FFLDraw draws and how, the
// highlight settings and the permission and field rules around them, the device mapping,
// and form files broken in every way a field tree can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PDFium.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

// Tests that PDFium_FFLDraw paints form widgets into a caller-owned bitmap, checked pixel by
// pixel. FormDocument and Widget build a one-page PDF in memory, and Open loads it as document_,
// page_ and form_. Draw fills pixels_ with white, renders the page and then the fields with the
// same device mapping, and At reads back one pixel by page coordinates. Open first calls Close, so
// a test can reopen a document in a loop and start from fresh highlight settings each time.
// lockObj is the mutex the null-handle test holds while drawing.
extern std::mutex lockObj;

namespace {

using testing_support::PdfBuilder;

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Members are in the bitmap's byte order (blue, green, red, alpha), so a pixel read straight from
// pixels_ compares field by field.
struct Bgra {
  int b, g, r, a;
  bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

// Lets gtest print a failing pixel as its four channels instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Bgra& p) {
  return out << "(" << p.b << ", " << p.g << ", " << p.r << ", " << p.a << ")";
}

constexpr Bgra kWhite{255, 255, 255, 255};

// References to the annotations at these indices (objects 10, 11, ...).
std::string Refs(const std::vector<int>& indices) {
  std::string refs;
  // Index i names object 10 + i, so {0, 2} gives "10 0 R 12 0 R ", which matches the numbering
  // FormDocument uses for annots.
  for (int i : indices) refs += std::to_string(10 + i) + " 0 R ";
  return refs;
}

// A one-page document, 200 by 100 points, whose annotations are objects 10, 11, ... with
// the given bodies and whose form's Fields array holds `field_refs`. Object 5 is Helvetica
// (/Helv), object 6 ZapfDingbats (/ZaDb); `extra` objects are numbered from 100. Streams are
// written as their dictionary entries, "\nstream\n" and their data.
std::string FormDocument(const std::vector<std::string>& annots, const std::string& field_refs,
                         const std::string& acro_form_entries = "", const std::string& content = "",
                         const std::vector<std::string>& extra = {}) {
  std::string annot_refs;
  // Every annotation goes into the page's Annots, even one left out of `field_refs`, so a test can
  // place a widget that belongs to no field.
  for (size_t i = 0; i < annots.size(); ++i) annot_refs += std::to_string(10 + i) + " 0 R ";
  PdfBuilder builder = PdfBuilder::WithPages(
      {"/MediaBox [0 0 200 100] /Contents 4 0 R /Annots [" + annot_refs + "]"});
  // The form-wide DA asks for Helvetica at size 0, so text fields without a DA of their own get an
  // automatic size.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + field_refs +
                        "] /DR << /Font << /Helv 5 0 R /ZaDb 6 0 R >> >> /DA (/Helv 0 Tf 0 g) " +
                        acro_form_entries + " >> >>");
  builder.Stream(4, "", content);
  builder.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  builder.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
  auto add = [&builder](int number, const std::string& body) {
    // The 8 skipped after the split is the length of "\nstream\n", so the stream data starts right
    // after that marker.
    const size_t split = body.find("\nstream\n");
    if (split == std::string::npos) {
      builder.Object(number, body);
    } else {
      builder.Stream(number, body.substr(0, split), body.substr(split + 8));
    }
  };
  for (size_t i = 0; i < annots.size(); ++i) add(static_cast<int>(10 + i), annots[i]);
  for (size_t i = 0; i < extra.size(); ++i) add(static_cast<int>(100 + i), extra[i]);
  return builder.Build();
}

// A widget that is its own field: `entries` such as "/FT /Tx /V (x)".
std::string Widget(const std::string& rect, const std::string& entries) {
  // The rectangle text is part of /T, so widgets in one document get distinct field names, such as
  // "f5 5 25 25".
  return "<< /Type /Annot /Subtype /Widget /T (f" + rect + ") /Rect [" + rect + "] " + entries +
         " >>";
}

class FormDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PDFium_InitLibrary(); }

  void TearDown() override { Close(); }

  void Close() {
    // The page is closed before the document it was loaded from, and handles are nulled so a
    // second Close does nothing.
    if (page_) PDFium_ClosePage(page_);
    if (document_) PDFium_CloseDocument(document_);
    page_ = nullptr;
    document_ = nullptr;
    form_ = nullptr;
  }

  void Open(const std::string& pdf, const char* password = nullptr) {
    Close();
    // The bytes are held in a member so they outlive this call while document_ is open.
    data_ = pdf;
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), password, &error);
    ASSERT_NE(document_, nullptr);
    page_ = PDFium_LoadPage(document_, 0);
    ASSERT_NE(page_, nullptr);
    form_ = GetFPDFForm(document_);
    ASSERT_NE(form_, nullptr);
  }

  // Renders the page over white, then (with `fields`) draws its form fields, both with
  // `flags`, into a 200 by 100 BGRA bitmap.
  void Draw(int flags, bool fields = true, int start_x = 0, int start_y = 0, int size_x = kWidth,
            int size_y = kHeight, int rotate = 0) {
    // pixels_ owns the memory the bitmap wraps, so At can still read it after the bitmap is
    // destroyed. The zero fill is overwritten with white just below.
    pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(kWidth, kHeight, 4, pixels_.data(), kWidth * 4);
    ASSERT_NE(bitmap, nullptr);
    PDFium_FillRectBitmap(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
    // The page and the fields use the same start, size and rotation, so fields line up with the
    // page content under them.
    PDFium_RenderPageBitmap(bitmap, page_, start_x, start_y, size_x, size_y, rotate, flags);
    if (fields)
      PDFium_FFLDraw(form_, bitmap, page_, start_x, start_y, size_x, size_y, rotate, flags);
    PDFium_DestroyBitmap(bitmap);
  }

  // The pixel covering page point (x, y) of an unturned render at one pixel per point.
  Bgra At(int x, int y) const {
    // Page y grows upward and bitmap rows grow downward, so the row is flipped. At(100, 50) reads
    // row 49, at byte offset (49 * 200 + 100) * 4 = 39600.
    const uint8_t* p = &pixels_[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
  FPDF_FORMHANDLE form_ = nullptr;
  std::vector<uint8_t> pixels_;
};

// A filled appearance stream of the given colour for a 20 by 20 widget.
std::string FilledAppearance(const char* rgb) {
  return std::string("/Type /XObject /Subtype /Form /BBox [0 0 20 20]\nstream\n") + rgb +
         " rg 0 0 20 20 re f";
}

TEST_F(FormDrawingTest, DrawsEveryKindOfFieldThatPageRenderingLeavesOut) {
  // Fields of every kind, each with a background of its own and no appearance stream, a
  // signature and a field of no kind with appearance streams, and a widget outside the form.
  struct Field {
    std::string body;
    Bgra color;
  };
  // Each body is paired with the colour its background should give. /BG [1 0 0] is red, so it
  // reads as Bgra {0, 0, 255, 255}.
  const std::vector<Field> kinds = {
      {Widget("5 5 25 25", "/FT /Btn /Ff 65536 /MK << /BG [1 0 0] >>"), {0, 0, 255, 255}},
      {Widget("30 5 50 25", "/FT /Btn /V /Off /MK << /BG [0 1 0] >>"), {0, 255, 0, 255}},
      {Widget("55 5 75 25", "/FT /Btn /Ff 32768 /MK << /BG [0 0 1] /CA (4) >>"), {255, 0, 0, 255}},
      {Widget("80 5 100 25", "/FT /Ch /Ff 131072 /MK << /BG [1 1 0] >>"), {0, 255, 255, 255}},
      {Widget("105 5 125 25", "/FT /Ch /MK << /BG [0 1 1] >>"), {255, 255, 0, 255}},
      {Widget("130 5 150 25", "/FT /Tx /MK << /BG [1 0 1] >>"), {255, 0, 255, 255}},
      {Widget("155 5 175 25", "/FT /Sig /AP << /N 100 0 R >>"), {0, 128, 128, 255}},
      {Widget("5 50 25 70", "/AP << /N 101 0 R >>"), {128, 0, 128, 255}},
  };
  std::vector<std::string> annots;
  std::vector<int> fields;
  for (size_t i = 0; i < kinds.size(); ++i) {
    annots.push_back(kinds[i].body);
    fields.push_back(static_cast<int>(i));
  }
  // This widget becomes object 18, but Refs(fields) only covers objects 10 to 17, so it is on the
  // page and not in the form.
  annots.push_back(Widget("30 50 50 70", "/FT /Tx /MK << /BG [1 0 0] >>"));
  Open(FormDocument(annots, Refs(fields), "", "",
                    {FilledAppearance("0.5 0.5 0"), FilledAppearance("0.5 0 0.5")}));

  // Page rendering alone, even with flag 0x01, must leave every field position white.
  Draw(0x01, false);
  // Each point is one unit inside a widget's lower-left corner, so the check avoids the widget's
  // edge.
  const int corners[][2] = {{6, 6},   {31, 6},  {56, 6},  {81, 6},
                            {106, 6}, {131, 6}, {156, 6}, {6, 51}};
  for (const auto& corner : corners) EXPECT_EQ(At(corner[0], corner[1]), kWhite);

  Draw(0x01);
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    const Bgra p = At(corners[i][0], corners[i][1]);
    // A tolerance of 1 is allowed because the 0.5 components of the two appearance streams give
    // 127.5, which may round either way.
    EXPECT_NEAR(p.b, kinds[i].color.b, 1);
    EXPECT_NEAR(p.g, kinds[i].color.g, 1);
    EXPECT_NEAR(p.r, kinds[i].color.r, 1);
  }
  // The widget that belongs to no field of the form is not drawn.
  EXPECT_EQ(At(31, 51), kWhite);
}

TEST_F(FormDrawingTest, FieldsKeepTheirColoursOnAGreyPage) {
  // The page content fills the whole page with blue, and the red field sits on top of it.
  Open(FormDocument({Widget("50 20 150 80", "/FT /Tx /MK << /BG [1 0 0] >>")}, Refs({0}), "",
                    "0 0 1 rg 0 0 200 100 re f"));
  Draw(0x08);
  const Bgra page = At(10, 10);
  // Under flag 0x08 the blue page comes out with equal channels, while the field keeps its red.
  EXPECT_EQ(page.b, page.g);
  EXPECT_EQ(page.g, page.r);
  EXPECT_EQ(At(100, 50), (Bgra{0, 0, 255, 255}));
}

TEST_F(FormDrawingTest, HighlightFollowsColourAlphaAndType) {
  // A text field over white, with nothing drawn where the highlight is read.
  const std::string pdf = FormDocument({Widget("50 20 150 80", "/FT /Tx")}, Refs({0}));
  struct Case {
    const char* name;
    // Pairs of (field type, colour) applied in order. The low byte of a colour is red, so 0xFF is
    // red.
    std::vector<std::pair<int, unsigned long>> colors;
    int alpha;
    Bgra expected;
  } cases[] = {
      {"no alpha set", {{6, 0xFF}}, -1, kWhite},
      {"alpha 0", {{6, 0xFF}}, 0, kWhite},
      {"alpha 128", {{6, 0xFF}}, 128, {127, 127, 255, 255}},
      {"alpha 255", {{6, 0xFF}}, 255, {0, 0, 255, 255}},
      {"blue is the third byte", {{6, 0xFF0000}}, 255, {255, 0, 0, 255}},
      {"top byte ignored", {{6, 0xFF0000FF}}, 255, {0, 0, 255, 255}},
      {"type 0 sets every type", {{0, 0xFF00}}, 255, {0, 255, 0, 255}},
      {"type 8 ignored", {{8, 0xFF}}, 255, kWhite},
      {"type -1 ignored", {{-1, 0xFF}}, 255, kWhite},
      {"other types only", {{1, 0xFF}, {2, 0xFF}, {5, 0xFF}, {7, 0xFF}}, 255, kWhite},
      {"the last colour counts", {{0, 0xFF00}, {6, 0xFF}}, 255, {0, 0, 255, 255}},
      {"never unflagged", {{6, 0xFF}, {0, 0xFF}}, 255, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopening for each case drops the colours and alpha set by the case before.
    Open(pdf);
    for (const auto& [type, color] : c.colors) {
      PDFium_SetFormFieldHighlightColor(form_, type, color);
    }
    // -1 stands for "leave alpha unset". The first case shows that the unset alpha leaves the
    // highlight invisible.
    if (c.alpha >= 0) PDFium_SetFormFieldHighlightAlpha(form_, static_cast<unsigned char>(c.alpha));
    Draw(0);
    EXPECT_EQ(At(100, 50), c.expected);
    // Only the field's rectangle is filled.
    EXPECT_EQ(At(40, 50), kWhite);
  }
  // Null form handles change nothing and do not crash.
  PDFium_SetFormFieldHighlightColor(nullptr, 0, 0xFF);
  PDFium_SetFormFieldHighlightAlpha(nullptr, 255);
}

TEST_F(FormDrawingTest, ReadOnlyFieldsAndPushButtonsAreNeverHighlighted) {
  Open(FormDocument(
      {Widget("10 10 60 60", "/FT /Tx /Ff 1"), Widget("70 10 120 60", "/FT /Btn /Ff 65536"),
       Widget("130 10 180 60", "/FT /Tx")},
      Refs({0, 1, 2})));
  // Type 0 with full alpha would cover every field, yet the read-only field (Ff 1) and the push
  // button (Ff 65536) stay white.
  PDFium_SetFormFieldHighlightColor(form_, 0, 0xFF);
  PDFium_SetFormFieldHighlightAlpha(form_, 255);
  Draw(0);
  EXPECT_EQ(At(35, 35), kWhite);
  EXPECT_EQ(At(95, 35), kWhite);
  EXPECT_EQ(At(155, 35), (Bgra{0, 0, 255, 255}));
}

TEST_F(FormDrawingTest, HighlightNeedsAPermissionToChangeTheForm) {
  const std::string plain = FormDocument({Widget("50 20 150 80", "/FT /Tx")}, Refs({0}));
  struct Case {
    std::vector<std::string> encrypt;
    Bgra expected;
  } cases[] = {
      {{"user", "owner", "256", "--modify=none"}, kWhite},
      {{"user", "owner", "256", "--modify=form"}, {0, 0, 255, 255}},
      {{"user", "owner", "256", "--modify=annotate"}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encrypt.back());
    const std::string pdf = testing_support::QpdfEncrypt(plain, c.encrypt);
    // An empty result means the encryption step failed, and loading an empty buffer would only
    // hide that.
    ASSERT_FALSE(pdf.empty());
    Open(pdf, "user");
    PDFium_SetFormFieldHighlightColor(form_, 6, 0xFF);
    PDFium_SetFormFieldHighlightAlpha(form_, 255);
    Draw(0);
    EXPECT_EQ(At(100, 50), c.expected);
  }
}

TEST_F(FormDrawingTest, RedFirstRendersWriteTheHighlightRedFirst) {
  Open(FormDocument({Widget("50 20 150 80", "/FT /Tx"),
                     Widget("10 10 30 30", "/FT /Tx /Ff 1 /MK << /BG [1 0 0] >>")},
                    Refs({0, 1})));
  // 0xFF0000 normally lands in the blue byte. Under flag 0x10 it is written to byte 2, so it reads
  // here as red.
  PDFium_SetFormFieldHighlightColor(form_, 6, 0xFF0000);
  PDFium_SetFormFieldHighlightAlpha(form_, 255);
  Draw(0x10);
  EXPECT_EQ(At(100, 50), (Bgra{0, 0, 255, 255}));
  // The (read-only) field's own red background is written red first as well.
  const Bgra field = At(12, 12);
  // The field's red /BG lands in byte 0 for the same reason.
  EXPECT_EQ(field.b, 255);
  EXPECT_EQ(field.r, 0);
}

TEST_F(FormDrawingTest, FieldsLandWherePageToDeviceMapsThem) {
  Open(FormDocument({Widget("50 20 150 80", "/FT /Tx")}, Refs({0})));
  // Type 0 with full alpha fills the field red, so red pixels mark where the field was drawn.
  PDFium_SetFormFieldHighlightColor(form_, 0, 0xFF);
  PDFium_SetFormFieldHighlightAlpha(form_, 255);
  struct Case {
    int start_x, start_y, size_x, size_y, rotate;
  } cases[] = {{0, 0, 200, 100, 0},
               {-50, 10, 400, 200, 0},
               {20, -30, 100, 300, 1},
               {0, 0, 200, 100, 2},
               {10, 5, 150, 90, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    Draw(0, true, c.start_x, c.start_y, c.size_x, c.size_y, c.rotate);
    int x0, y0, x1, y1;
    PDFium_PageToDevice(page_, c.start_x, c.start_y, c.size_x, c.size_y, c.rotate, 50, 20, &x0,
                        &y0);
    PDFium_PageToDevice(page_, c.start_x, c.start_y, c.size_x, c.size_y, c.rotate, 150, 80, &x1,
                        &y1);
    // The mapped corners are pulled in by 1 and 2 pixels and clipped to the bitmap, so edge pixels
    // are not required to be filled. For example, corners mapped to (50, 80) and (150, 20), as an
    // unturned one-to-one render gives, yield x 51 to 148 and y 21 to 78.
    const int left = std::max(std::min(x0, x1) + 1, 0),
              right = std::min(std::max(x0, x1) - 2, kWidth - 1);
    const int top = std::max(std::min(y0, y1) + 1, 0),
              bottom = std::min(std::max(y0, y1) - 2, kHeight - 1);
    int filled = 0, inside = 0, outside_filled = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Rows are indexed directly here because PageToDevice already gives device coordinates,
        // with y growing downward.
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
        const bool red = p[0] == 0 && p[2] == 255;
        const bool in = x >= left && x <= right && y >= top && y <= bottom;
        inside += in;
        filled += in && red;
        // A band 2 pixels wide around the box is excused, so only red well away from the field
        // counts as misplaced.
        const bool near = x >= left - 2 && x <= right + 2 && y >= top - 2 && y <= bottom + 2;
        outside_filled += !near && red;
      }
    }
    EXPECT_EQ(filled, inside);
    EXPECT_EQ(outside_filled, 0);
  }
}

TEST_F(FormDrawingTest, AnnotationFlagsDecideWhatIsDrawn) {
  const std::string red = "/MK << /BG [1 0 0] >>";
  // /F values 1, 2, 32 and 4 are the invisible, hidden, no-view and print annotation flags that
  // the messages below name.
  Open(FormDocument(
      {Widget("10 10 30 30", "/FT /Tx /F 1 " + red), Widget("40 10 60 30", "/FT /Tx /F 2 " + red),
       Widget("70 10 90 30", "/FT /Tx /F 32 " + red),
       Widget("100 10 120 30", "/FT /Tx /F 4 " + red),
       Widget("130 10 150 30", "/FT /Sig /F 1 /AP << /N 100 0 R >>"),
       Widget("160 10 180 30", "/FT /Sig /F 2 /AP << /N 100 0 R >>")},
      Refs({0, 1, 2, 3, 4, 5}), "", "", {FilledAppearance("1 0 0")}));
  Draw(0);
  EXPECT_EQ(At(20, 20), kWhite) << "invisible";
  EXPECT_EQ(At(50, 20), kWhite) << "hidden";
  EXPECT_EQ(At(80, 20), kWhite) << "no view";
  EXPECT_EQ(At(110, 20), (Bgra{0, 0, 255, 255})) << "print";
  // An invisible signature with an appearance stream is still drawn, but a hidden one is not.
  EXPECT_EQ(At(140, 20), (Bgra{0, 0, 255, 255})) << "invisible signature";
  EXPECT_EQ(At(170, 20), kWhite) << "hidden signature";
}

TEST_F(FormDrawingTest, CheckBoxWithoutItsStateAppearanceIsAGreyOutline) {
  // The box is in state /Yes, but its normal appearance only has /Off.
  Open(FormDocument({Widget("50 20 90 60", "/FT /Btn /AS /Yes /AP << /N << /Off 100 0 R >> >>")},
                    Refs({0}), "", "", {FilledAppearance("1 0 0")}));
  Draw(0);
  // The grey shows on the left edge (x = 50) and the top edge (y = 59) of the 20..60 rectangle,
  // while the inside stays white.
  EXPECT_EQ(At(50, 40), (Bgra{170, 170, 170, 255}));
  EXPECT_EQ(At(70, 59), (Bgra{170, 170, 170, 255}));
  EXPECT_EQ(At(70, 40), kWhite);
}

TEST_F(FormDrawingTest, BuiltAppearancesFollowTheStateOfButtons) {
  // Neither button has an appearance stream. /CA (n) is the mark drawn from ZapfDingbats, and /V
  // with /AS pick checked or unchecked.
  Open(FormDocument({Widget("20 20 60 60", "/FT /Btn /V /Yes /AS /Yes /MK << /CA (n) >>"),
                     Widget("120 20 160 60", "/FT /Btn /V /Off /AS /Off /MK << /CA (n) >>")},
                    Refs({0, 1})));
  Draw(0);
  // The square mark fills the middle of the checked box only.
  EXPECT_EQ(At(40, 40), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(At(140, 40), kWhite);
}

TEST_F(FormDrawingTest, OpenPopupsAreDrawnWithTheAnnotationFlag) {
  Open(FormDocument({"<< /Type /Annot /Subtype /Popup /Open true /Rect [50 20 70 40] /AP << /N "
                     "100 0 R >> >>",
                     "<< /Type /Annot /Subtype /Popup /Rect [100 20 120 40] /AP << /N 100 0 R >> "
                     ">>"},
                    "", "", "", {FilledAppearance("0 0 1")}));
  // Only PDFium_FFLDraw runs here, with no page render. The bitmap is refilled with white on each
  // pass.
  pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (int flags : {0, 0x01}) {
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(kWidth, kHeight, 4, pixels_.data(), kWidth * 4);
    PDFium_FillRectBitmap(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
    PDFium_FFLDraw(form_, bitmap, page_, 0, 0, kWidth, kHeight, 0, flags);
    PDFium_DestroyBitmap(bitmap);
    // The open popup's blue appearance appears only when the flag is 0x01. The popup without /Open
    // stays white either way.
    EXPECT_EQ(At(60, 30), flags ? (Bgra{255, 0, 0, 255}) : kWhite);
    EXPECT_EQ(At(110, 30), kWhite) << "closed";
  }
}

TEST_F(FormDrawingTest, NullHandlesDrawNothing) {
  Open(FormDocument({Widget("50 20 150 80", "/FT /Tx /MK << /BG [1 0 0] >>")}, Refs({0})));
  // The bitmap is never filled, so any write by the calls below would change the zero pixel read
  // at the end.
  pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(kWidth, kHeight, 4, pixels_.data(), kWidth * 4);
  {
    // A null form handle returns at once, without the lock.
    std::lock_guard<std::mutex> held(lockObj);
    PDFium_FFLDraw(nullptr, bitmap, page_, 0, 0, kWidth, kHeight, 0, 0);
  }
  PDFium_FFLDraw(form_, bitmap, nullptr, 0, 0, kWidth, kHeight, 0, 0);
  PDFium_FFLDraw(form_, nullptr, page_, 0, 0, kWidth, kHeight, 0, 0);
  PDFium_DestroyBitmap(bitmap);
  // All-zero bytes show that none of the three calls with a null handle drew anything.
  EXPECT_EQ(At(100, 50), (Bgra{0, 0, 0, 0}));
}

TEST_F(FormDrawingTest, BrokenFieldTreesDrawWhatTheyCan) {
  // Every field below hangs off one field tree (object 100) with a cycle back to its root,
  // a chain of 3000 nested fields ending in a cycle, Kids that are no dictionaries, garbage
  // DA strings, fonts missing from DR, a huge MaxLen, a value of megabytes and Opt arrays of
  // every shape.
  std::vector<std::string> extra = {"<< /T (root) /Kids [100 0 R " +
                                    Refs({0, 1, 2, 3, 4, 5, 6, 7}) +
                                    "42 (x) null [1 2] 101 0 R] >>"};
  constexpr int kChain = 3000;
  for (int i = 1; i < kChain; ++i) {
    // extra[i] is object 100 + i, and its only kid is 101 + i, so objects 101 to 3099 form one
    // chain.
    extra.push_back("<< /T (n" + std::to_string(i) + ") /Kids [" + std::to_string(101 + i) +
                    " 0 R] >>");
  }
  // This is object 3100. Its Kids point back to 100 and 101, which closes the chain into a cycle.
  extra.push_back("<< /T (leaf) /FT /Tx /Kids [100 0 R 101 0 R] >>");
  // 2 << 20 is 2,097,152 characters for the multiline field's value.
  const std::string megabytes(2 << 20, 'W');
  const std::vector<std::string> annots = {
      Widget("5 5 25 25", "/FT /Tx /Parent 100 0 R /DA (/Helv Tf Tf \\( [ 0 g g rg /) /V (x)"),
      Widget("30 5 50 25", "/FT /Tx /Parent 100 0 R /DA (/Missing 12 Tf) /V (missing font)"),
      Widget("55 5 75 25",
             "/FT /Tx /Ff 16777216 /MaxLen 2147483647 /Parent 100 0 R /V (comb) /MK << /BC [0] >>"),
      Widget("80 5 100 25", "/FT /Tx /Ff 4096 /Parent 100 0 R /V (" + megabytes + ")"),
      Widget("105 5 125 25",
             "/FT /Ch /Parent 100 0 R /Opt [1 [] [(a)] [(b) (c) (d)] [[(e)]] "
             "(f) << >> null] /V [(a) 1 (c)] /I [-1 99 2 (x)] /TI 999999999"),
      Widget("130 5 150 25", "/FT /Ch /Ff 131072 /Parent 100 0 R /Opt 7 /V 12"),
      Widget("155 5 175 25", "/FT /Btn /Parent 100 0 R /AP 5 /AS 7 /V [] /MK << /CA 3 /R 45 >>"),
      "<< /Type /Annot /Subtype /Widget /T (bad) /FT /Tx /Parent 100 0 R /Rect [1 2 3] /V (x) >>",
  };
  // The root appears twice in Fields, so the same tree is reached along two paths.
  Open(FormDocument(annots, "100 0 R 100 0 R 7 0 R", "", "", extra));
  PDFium_SetFormFieldHighlightColor(form_, 0, 0xFF);
  // A nonzero alpha with type 0 makes the highlight pass run over every broken field as well.
  PDFium_SetFormFieldHighlightAlpha(form_, 64);
  Draw(0x01);
  // There are no pixel checks. The test passes if both draws of the same form state finish.
  Draw(0x01);
}

}  // namespace
