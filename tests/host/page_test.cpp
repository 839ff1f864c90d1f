// Pages and coordinates, as a host sees them through PDFium.h.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;

// An open document over PDF bytes built by the test; closes on destruction.
class Doc {
 public:
  // Keeps the PDF bytes in data_ for as long as the handle lives, so the buffer handed to the load
  // stays in place until the destructor closes the document; the error code is dropped, and a
  // failed load leaves handle_ null for the tests to check through get().
  explicit Doc(std::string data) : data_(std::move(data)) {
    PDFium_InitLibrary();
    unsigned long error = 0;
    handle_ = PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
  }
  // The document is closed in the destructor body, which runs before data_ is destroyed, so the
  // bytes outlive the handle that reads them.
  ~Doc() { PDFium_CloseDocument(handle_); }
  FPDF_DOCUMENT get() const { return handle_; }

 private:
  std::string data_;
  FPDF_DOCUMENT handle_ = nullptr;
};

// entries go into the one page dictionary and tree_entries into the page tree's root, which lets a
// case test what a page inherits from the tree above it.
std::string OnePage(const std::string& entries, const std::string& tree_entries = "") {
  return PdfBuilder::WithPages({entries}, tree_entries).Build();
}

// Valid indices run from 0 to the page count minus one: -1 and 2 (equal to the count of two) give
// null, as does a null document.
TEST(PageTest, LoadByIndex) {
  Doc doc(PdfBuilder::WithPages({"/MediaBox [0 0 100 200]", "/MediaBox [0 0 300 400]"}).Build());
  ASSERT_NE(doc.get(), nullptr);
  EXPECT_EQ(PDFium_LoadPage(nullptr, 0), nullptr);
  EXPECT_EQ(PDFium_LoadPage(doc.get(), -1), nullptr);
  EXPECT_EQ(PDFium_LoadPage(doc.get(), 2), nullptr);
  FPDF_PAGE last = PDFium_LoadPage(doc.get(), 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(PDFium_GetPageWidth(last), 300.0);
  EXPECT_EQ(PDFium_GetPageHeight(last), 400.0);
  PDFium_ClosePage(last);
}

// Each load gives its own handle, so closing the first one leaves the second usable.
TEST(PageTest, SameIndexTwiceGivesIndependentPages) {
  Doc doc(OnePage("/MediaBox [0 0 100 200]"));
  FPDF_PAGE first = PDFium_LoadPage(doc.get(), 0);
  FPDF_PAGE second = PDFium_LoadPage(doc.get(), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  PDFium_ClosePage(first);
  EXPECT_EQ(PDFium_GetPageWidth(second), 100.0);
  int x = 0, y = 0;
  // At rotation 0 device y grows downward, so page point (0, 0) on a 100 by 200 area lands at y =
  // 200 - 0 = 200.
  EXPECT_EQ(PDFium_PageToDevice(second, 0, 0, 100, 200, 0, 0, 0, &x, &y), 1);
  EXPECT_EQ(y, 200);
  PDFium_ClosePage(second);
}

// Each accessor taking a null page gives 0 or 0.0, and the converters return 0 without writing
// either output.
TEST(PageTest, NullHandles) {
  PDFium_InitLibrary();
  PDFium_ClosePage(nullptr);
  EXPECT_EQ(PDFium_GetPageWidth(nullptr), 0.0);
  EXPECT_EQ(PDFium_GetPageHeight(nullptr), 0.0);
  int x = 5, y = 6;
  EXPECT_EQ(PDFium_PageToDevice(nullptr, 0, 0, 10, 10, 0, 1, 1, &x, &y), 0);
  double px = 5, py = 6;
  EXPECT_EQ(PDFium_DeviceToPage(nullptr, 0, 0, 10, 10, 0, 1, 1, &px, &py), 0);

  Doc doc(OnePage("/MediaBox [0 0 612 792]"));
  FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
  ASSERT_NE(page, nullptr);
  // A null output pointer also fails the call, and the other output keeps its old value (x stays
  // 5, y stays 6).
  EXPECT_EQ(PDFium_PageToDevice(page, 0, 0, 10, 10, 0, 1, 1, nullptr, &y), 0);
  EXPECT_EQ(PDFium_PageToDevice(page, 0, 0, 10, 10, 0, 1, 1, &x, nullptr), 0);
  EXPECT_EQ(PDFium_DeviceToPage(page, 0, 0, 10, 10, 0, 1, 1, nullptr, &py), 0);
  EXPECT_EQ(PDFium_DeviceToPage(page, 0, 0, 10, 10, 0, 1, 1, &px, nullptr), 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(px, 5.0);
  EXPECT_EQ(py, 6.0);
  PDFium_ClosePage(page);
}

TEST(PageTest, SizesFromBoxesAndRotation) {
  struct Case {
    const char* page;
    const char* tree;
    double width;
    double height;
  };
  // The page falls back to 612 by 792 when the MediaBox is missing, empty or short, and reversed
  // corners are put in order. Rotations of 90, 270 and -90 swap the sides, while 45 is ignored. A
  // CropBox gives the size, and one wholly outside the MediaBox gives 0 by 0. 595.3 comes back as
  // the nearest float, and the tree's Rotate and MediaBox are inherited unless the page gives its
  // own.
  const Case cases[] = {
      {"", "", 612, 792},
      {"/MediaBox [0 0 0 0]", "", 612, 792},
      {"/MediaBox [0 0 612]", "", 612, 792},
      {"/MediaBox [612 792 0 0]", "", 612, 792},
      {"/MediaBox [0 0 612 792] /Rotate 90", "", 792, 612},
      {"/MediaBox [0 0 612 792] /Rotate 270", "", 792, 612},
      {"/MediaBox [0 0 612 792] /Rotate -90", "", 792, 612},
      {"/MediaBox [0 0 612 792] /Rotate 45", "", 612, 792},
      {"/MediaBox [0 0 612 792] /CropBox [100 100 400 500]", "", 300, 400},
      {"/MediaBox [0 0 612 792] /CropBox [700 800 900 900]", "", 0, 0},
      {"/MediaBox [0 0 595.3 842]", "", 595.29998779296875, 842},
      {"", "/MediaBox [0 0 300 500] /Rotate 90", 500, 300},
      {"/MediaBox [0 0 100 100]", "/MediaBox [0 0 300 500]", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " | " + c.tree);
    Doc doc(OnePage(c.page, c.tree));
    FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PDFium_GetPageWidth(page), c.width);
    EXPECT_EQ(PDFium_GetPageHeight(page), c.height);
    PDFium_ClosePage(page);
  }
}

TEST(PageTest, PageToDeviceExamples) {
  struct Case {
    const char* page;
    int sx, sy, w, h, rotate;
    double x, y;
    int dx, dy;
  };
  const char* letter = "/MediaBox [0 0 612 792]";
  const char* turned = "/MediaBox [0 0 612 792] /Rotate 90";
  const char* crop = "/MediaBox [0 0 612 792] /CropBox [100 100 400 500]";
  const char* outside = "/MediaBox [0 0 612 792] /CropBox [700 800 900 900]";
  // Tracing the letter page at rotation 0 for point (100, 700): dx = 100 and dy = 792 - 700 = 92.
  // Scale 2 doubles both to (200, 184). At rotation 1 the point becomes (700, 100), at 2 it
  // becomes (612 - 100, 700), and at 3 it becomes (792 - 700, 612 - 100). A page with /Rotate 90
  // and rotation 0 matches rotation 1, 5 acts as 1 and -4 as 0. Halves round away from zero: 0.5
  // gives 1 and -10.5 gives -11. A result of 1e12 is held at INT_MAX.
  const Case cases[] = {
      {letter, 0, 0, 612, 792, 0, 0, 0, 0, 792},
      {letter, 0, 0, 612, 792, 0, 100, 700, 100, 92},
      {letter, 0, 0, 1224, 1584, 0, 100, 700, 200, 184},
      {letter, 10, 20, 612, 792, 0, 0, 0, 10, 812},
      {letter, 0, 0, 792, 612, 1, 0, 0, 0, 0},
      {letter, 0, 0, 792, 612, 1, 100, 700, 700, 100},
      {letter, 0, 0, 612, 792, 2, 100, 700, 512, 700},
      {letter, 0, 0, 792, 612, 3, 100, 700, 92, 512},
      {turned, 0, 0, 792, 612, 0, 100, 700, 700, 100},
      {crop, 0, 0, 300, 400, 0, 100, 100, 0, 400},
      {crop, 0, 0, 300, 400, 0, 400, 500, 300, 0},
      {outside, 0, 0, 300, 400, 0, 10.5, -2.5, 11, -3},
      {letter, 0, 0, 612, 792, 0, 10.5, 791.5, 11, 1},
      {letter, -20, 0, 612, 792, 0, 9.5, 0, -11, 792},
      {letter, 0, 0, 792, 612, 5, 100, 700, 700, 100},
      {letter, 0, 0, 612, 792, -4, 100, 700, 100, 92},
      {letter, 0, 0, 612, 792, -1, 100, 700, 0, 0},
      {letter, 0, 0, 612, 792, 0, 1e12, -1e12, INT_MAX, INT_MAX},
  };
  PDFium_InitLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " rotate " + std::to_string(c.rotate) + " point " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    Doc doc(OnePage(c.page));
    FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
    ASSERT_NE(page, nullptr);
    int dx = 0, dy = 0;
    // Every case, even the one with a CropBox outside the page, reports success.
    EXPECT_EQ(PDFium_PageToDevice(page, c.sx, c.sy, c.w, c.h, c.rotate, c.x, c.y, &dx, &dy), 1);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
    PDFium_ClosePage(page);
  }
}

// These are the inverses of the examples above. With rotation -1, a zero width, or a CropBox
// outside the page, the device point comes back unchanged.
TEST(PageTest, DeviceToPage) {
  struct Case {
    const char* page;
    int sx, sy, w, h, rotate;
    int dx, dy;
    double x, y;
  };
  const char* letter = "/MediaBox [0 0 612 792]";
  const char* outside = "/MediaBox [0 0 612 792] /CropBox [700 800 900 900]";
  const Case cases[] = {
      {letter, 0, 0, 612, 792, 0, 100, 92, 100.0, 700.0},
      {letter, 0, 0, 792, 612, 1, 700, 100, 100.0, 700.0},
      {letter, 0, 0, 612, 792, 2, 512, 700, 100.0, 700.0},
      {letter, 0, 0, 1224, 1584, 0, 200, 184, 100.0, 700.0},
      {letter, 0, 0, 612, 792, -1, 7, 9, 7.0, 9.0},
      {letter, 0, 0, 0, 792, 0, 7, 9, 7.0, 9.0},
      {outside, 0, 0, 300, 400, 0, 7, 9, 7.0, 9.0},
  };
  PDFium_InitLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " rotate " + std::to_string(c.rotate));
    Doc doc(OnePage(c.page));
    FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
    ASSERT_NE(page, nullptr);
    double x = 0, y = 0;
    EXPECT_EQ(PDFium_DeviceToPage(page, c.sx, c.sy, c.w, c.h, c.rotate, c.dx, c.dy, &x, &y), 1);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    PDFium_ClosePage(page);
  }
}

TEST(PageTest, BrokenContentNeverFailsTheLoad) {
  // The 17 keeps the embedded NUL byte and what follows it, which a C-string constructor would cut
  // off.
  const std::vector<std::string> contents = {
      "q q q 0 0 1 1 re f",
      "Q Q Q ET ET BT BT",
      "1 2 3 4 5 6 7 8 9 cm re re re f /X Do /Y sh (abc) Tj [1 2 TJ",
      "BI /W 100 /H 100 ID \x01\x02\x03",
      std::string("0 0 m \x00\x01\x02\xff binary", 17),
      "<< /Unclosed [ [ [ (string",
  };
  PDFium_InitLibrary();
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    // Whatever the content stream holds, loading the page and reading its size must still succeed.
    PdfBuilder builder = PdfBuilder::WithPages({"/MediaBox [0 0 100 100] /Contents 10 0 R"});
    builder.Stream(10, "", content);
    Doc doc(builder.Build());
    FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PDFium_GetPageWidth(page), 100.0);
    PDFium_ClosePage(page);
  }
}

// Object 99 is never built, stream 11 claims Flate but holds plain text, and forms 12 and 13 call
// each other through /A and /B; the page must still load.
TEST(PageTest, RecursiveFormsAndMissingContentStreams) {
  PDFium_InitLibrary();
  PdfBuilder builder = PdfBuilder::WithPages(
      {"/MediaBox [0 0 100 100] /Contents [10 0 R 99 0 R 11 0 R] /Resources << /XObject << "
       "/A 12 0 R >> >>"});
  builder.Stream(10, "", "/A Do");
  builder.Stream(11, "/Filter /FlateDecode", "not flate data");
  builder.Stream(12, "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /B 13 0 R >> >>",
                 "/B Do");
  builder.Stream(13, "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /A 12 0 R >> >>",
                 "/A Do");
  Doc doc(builder.Build());
  FPDF_PAGE page = PDFium_LoadPage(doc.get(), 0);
  ASSERT_NE(page, nullptr);
  PDFium_ClosePage(page);
}

}  // namespace
