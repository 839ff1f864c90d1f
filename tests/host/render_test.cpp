// Page rendering into bitmaps through the host interface: fills, strokes, clips, the four
// formats, the render flags, the device rectangle, text, transparency, annotations and
// degenerate content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PDFium_InitLibrary(); }

  void TearDown() override { Close(); }

  void Close() {
    if (page_) PDFium_ClosePage(page_);
    if (document_) PDFium_CloseDocument(document_);
    page_ = nullptr;
    document_ = nullptr;
  }

  // Loads a one-page document, 100 by 100 points, with `content` as its content stream.
  // `page_entries` go into the page dictionary (such as "/Resources << ... >>"); `objects`
  // are added from number 10 on; `catalog_entries` go into the catalog, `tree_entries` into
  // the page tree's root.
  void Load(const std::string& content, const std::string& page_entries = "",
            const std::vector<std::string>& objects = {}, const std::string& catalog_entries = "",
            const std::string& tree_entries = "") {
    Close();
    PdfBuilder builder = PdfBuilder::WithPages(
        {"/MediaBox [0 0 100 100] /Contents 4 0 R " + page_entries}, tree_entries);
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>");
    builder.Stream(4, "", content);
    for (size_t i = 0; i < objects.size(); ++i) {
      const std::string& body = objects[i];
      const int number = static_cast<int>(10 + i);
      const size_t split = body.find("\nstream\n");
      if (split == std::string::npos) {
        builder.Object(number, body);
      } else {
        builder.Stream(number, body.substr(0, split), body.substr(split + 8));
      }
    }
    data_ = builder.Build();
    unsigned long error = 0;
    document_ =
        PDFium_LoadMemDocument(data_.data(), static_cast<int>(data_.size()), nullptr, &error);
    ASSERT_NE(document_, nullptr);
    page_ = PDFium_LoadPage(document_, 0);
    ASSERT_NE(page_, nullptr);
  }

  // Renders the page into a new bitmap whose bytes start as `fill` everywhere, and returns
  // those bytes.
  std::vector<uint8_t> Render(int format, int width, int height, int flags, int start_x = 0,
                              int start_y = 0, int size_x = -1, int size_y = -1, uint8_t fill = 0,
                              int* stride_out = nullptr) {
    const int bpp = format == 1 ? 1 : format == 2 ? 3 : 4;
    const int stride = (width * bpp + 3) / 4 * 4;
    std::vector<uint8_t> memory(static_cast<size_t>(stride) * height, fill);
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(width, height, format, memory.data(), stride);
    EXPECT_NE(bitmap, nullptr);
    PDFium_RenderPageBitmap(bitmap, page_, start_x, start_y, size_x < 0 ? width : size_x,
                            size_y < 0 ? height : size_y, 0, flags);
    PDFium_DestroyBitmap(bitmap);
    if (stride_out) *stride_out = stride;
    return memory;
  }

  // Pixel (x, y) of a 100 by 100 BGRA render.
  static const uint8_t* At(const std::vector<uint8_t>& bgra, int x, int y, int width = 100) {
    return &bgra[(static_cast<size_t>(y) * width + x) * 4];
  }

  std::string data_;
  FPDF_DOCUMENT document_ = nullptr;
  FPDF_PAGE page_ = nullptr;
};

TEST_F(RenderTest, NullHandlesDrawNothing) {
  Load("1 0 0 rg 0 0 100 100 re f");
  PDFium_RenderPageBitmap(nullptr, page_, 0, 0, 10, 10, 0, 0);
  std::vector<uint8_t> memory(400, 7);
  FPDF_BITMAP bitmap = PDFium_CreateBitmap(10, 10, 4, memory.data(), 40);
  PDFium_RenderPageBitmap(bitmap, nullptr, 0, 0, 10, 10, 0, 0);
  PDFium_DestroyBitmap(bitmap);
  EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 7; }));
}

TEST_F(RenderTest, FillIntoEveryFormatAndByteOrder) {
  // Red square over device (10..90, 10..90); the corner stays as it was.
  Load("1 0 0 rg 10 10 80 80 re f");
  struct Case {
    int format;
    int flags;
    std::vector<uint8_t> inside;
  };
  const Case cases[] = {
      {1, 0, {76}},
      {2, 0, {0, 0, 255}},
      {2, 0x10, {255, 0, 0}},
      {3, 0, {0, 0, 255, 255}},
      {3, 0x10, {255, 0, 0, 255}},
      {4, 0, {0, 0, 255, 255}},
      {4, 0x10, {255, 0, 0, 255}},
      {4, 0x08, {76, 76, 76, 255}},
      {2, 0x08, {76, 76, 76}},
  };
  for (const Case& c : cases) {
    int stride = 0;
    const std::vector<uint8_t> pixels =
        Render(c.format, 100, 100, c.flags, 0, 0, -1, -1, 0x33, &stride);
    const int bpp = static_cast<int>(c.inside.size());
    for (int i = 0; i < bpp; ++i) {
      EXPECT_EQ(pixels[50 * stride + 50 * bpp + i], c.inside[i])
          << "format " << c.format << " flags " << c.flags << " byte " << i;
      EXPECT_EQ(pixels[5 * stride + 5 * bpp + i], 0x33) << "format " << c.format;
    }
  }
}

TEST_F(RenderTest, NoBackgroundAndRowPaddingUntouched) {
  Load("0 0 1 rg 40 40 20 20 re f");
  // Format 2, width 5: stride 8 with one padding byte per row that nothing may touch.
  int stride = 0;
  const std::vector<uint8_t> small = Render(2, 5, 5, 0, 0, 0, 5, 5, 0xA5, &stride);
  ASSERT_EQ(stride, 16);
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(small[y * stride + 15], 0xA5);
    EXPECT_EQ(small[y * stride + 0], 0xA5);  // pixel (0, y): outside the square
  }
  const std::vector<uint8_t> zeroed = Render(4, 100, 100, 0);
  EXPECT_EQ(At(zeroed, 5, 5)[3], 0);
  EXPECT_EQ(At(zeroed, 50, 50)[0], 255);
  EXPECT_EQ(At(zeroed, 50, 50)[3], 255);
}

TEST_F(RenderTest, AntialiasingFlagForPaths) {
  Load("0 0 0 rg 10.5 10.5 50.3 50.3 re f 0.6 w 20 90 m 90 60 l S");
  auto partial = [](const std::vector<uint8_t>& pixels) {
    int count = 0;
    for (size_t i = 0; i < pixels.size(); ++i) count += pixels[i] > 0 && pixels[i] < 255;
    return count;
  };
  EXPECT_GT(partial(Render(1, 100, 100, 0, 0, 0, -1, -1, 255)), 0);
  EXPECT_EQ(partial(Render(1, 100, 100, 0x4000, 0, 0, -1, -1, 255)), 0);
}

TEST_F(RenderTest, DeviceRectangleOffsetsAndScales) {
  // Start (-100, -50), size 1000 by 800 into 100 by 50 gives the pixels (100,
  // 50) to (199, 99) of the whole 1000 by 800 image.
  Load("1 0 0 rg 10 10 m 90 20 l 50 95 l f 0 0 1 RG 3 w 5 5 m 95 95 l S");
  const std::vector<uint8_t> whole = Render(4, 1000, 800, 0);
  const std::vector<uint8_t> part = Render(4, 100, 50, 0, -100, -50, 1000, 800);
  int differences = 0;
  for (int y = 0; y < 50; ++y) {
    differences += std::memcmp(&part[y * 400], At(whole, 100, 50 + y, 1000), 400) != 0;
  }
  EXPECT_EQ(differences, 0);
  // A rectangle that reaches past the bitmap on every side, and one wholly outside it.
  const std::vector<uint8_t> over = Render(4, 50, 50, 0, -25, -25, 100, 100);
  EXPECT_EQ(At(over, 0, 0, 50)[3], 0);
  const std::vector<uint8_t> outside = Render(4, 50, 50, 0, 60, 60, 100, 100, 0x11);
  EXPECT_TRUE(std::all_of(outside.begin(), outside.end(), [](uint8_t b) { return b == 0x11; }));
  // A small device rectangle inside the bitmap: nothing is drawn beyond it.
  const std::vector<uint8_t> inner = Render(4, 100, 100, 0, 20, 20, 30, 30, 0x11);
  EXPECT_EQ(At(inner, 10, 10)[0], 0x11);
  EXPECT_EQ(At(inner, 60, 60)[0], 0x11);
}

TEST_F(RenderTest, StrokesDashesAndThinLines) {
  Load(
      "0 0 1 RG 6 w 10 50 m 90 50 l S "
      "[10 10] 0 d 2 w 10 80 m 90 80 l S [] 0 d "
      "0 w 10 20.5 m 90 20.5 l S "
      "-4 w 10 10.5 m 90 10.5 l S");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_EQ(At(p, 50, 50)[0], 255);  // device y 50: the wide line
  EXPECT_EQ(At(p, 50, 45)[3], 0);
  EXPECT_EQ(At(p, 15, 20)[0], 255);  // a dash
  EXPECT_EQ(At(p, 25, 20)[3], 0);    // a gap
  int thin = 0, negative = 0;
  for (int y = 75; y < 85; ++y) thin += At(p, 50, y)[3];
  for (int y = 85; y < 95; ++y) negative += At(p, 50, y)[3];
  EXPECT_GE(thin, 200);
  EXPECT_GE(negative, 200);
}

TEST_F(RenderTest, ClippingPathsBothRules) {
  Load(
      "q 20 20 60 60 re W n 1 0 0 rg 0 0 100 100 re f Q "
      "q 0 0 100 10 re 2 2 6 6 re W* n 0 1 0 rg 0 0 100 100 re f Q");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_EQ(At(p, 50, 50)[2], 255);  // inside the clip
  EXPECT_EQ(At(p, 10, 50)[3], 0);    // outside it
  EXPECT_EQ(At(p, 50, 95)[1], 255);  // even-odd: in the band
  EXPECT_EQ(At(p, 5, 95)[3], 0);     // even-odd: in the hole
}

TEST_F(RenderTest, ConstantAlphaAndBlendModes) {
  Load("1 1 1 rg 0 0 100 100 re f /A gs 1 0 0 rg 0 0 50 100 re f /M gs 0 0 1 rg 50 0 50 100 re f",
       "/Resources << /ExtGState << /A << /ca 0.5 >> /M << /ca 1 /BM /Multiply >> >> >>");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_NEAR(At(p, 25, 50)[2], 255, 1);
  EXPECT_NEAR(At(p, 25, 50)[1], 128, 2);
  // Blue multiplied over white is blue.
  EXPECT_NEAR(At(p, 75, 50)[0], 255, 1);
  EXPECT_NEAR(At(p, 75, 50)[2], 0, 1);
}

TEST_F(RenderTest, TransparencyGroupAndSoftMask) {
  // A group drawn at half opacity: its two overlapping squares composite as one.
  Load("/H gs /G Do /S gs 0 0 1 rg 0 0 100 20 re f",
       "/Resources << /XObject << /G 10 0 R >> /ExtGState << /H << /ca 0.5 >> "
       "/S << /SMask << /S /Luminosity /G 11 0 R >> >> >> >>",
       {"/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>"
        "\nstream\n1 0 0 rg 20 40 40 40 re f 40 40 40 40 re f",
        "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /CS "
        "/DeviceGray >>\nstream\n1 g 0 0 50 100 re f"});
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  // The overlap has the same opacity as the rest of the group.
  EXPECT_NEAR(At(p, 50, 40)[3], 128, 2);
  EXPECT_NEAR(At(p, 30, 40)[3], 128, 2);
  // The soft mask (white on the left half, black backdrop elsewhere) lets the band show
  // only on the left.
  EXPECT_EQ(At(p, 25, 90)[0], 255);
  EXPECT_EQ(At(p, 75, 90)[3], 0);
}

// Transfer functions map the colours that fills, images and shadings paint: TR inverts,
// TR2 (an array for red, green and blue) wins over TR, /Default switches it off, and a
// transparency group is not mapped a second time.
TEST_F(RenderTest, TransferFunctions) {
  const std::string invert = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
  Load(
      "/Inv gs 0.2 0.4 0.6 rg 0 80 50 20 re f q 50 0 0 20 50 80 cm /Im Do Q "
      "/Both gs 0.2 0.4 0.6 rg 0 60 50 20 re f /Off gs 0.2 0.4 0.6 rg 50 60 50 20 re f "
      "/Inv gs q 0 40 50 20 re W n /Sh sh Q /G Do",
      "/Resources << /ExtGState << /Inv << /TR " + invert + " >> /Both << /TR " + invert +
          " /TR2 [/Identity " + invert +
          " /Identity /Identity] >> /Off << /TR /Default >> >> "
          "/XObject << /Im 10 0 R /G 11 0 R >> /Shading << /Sh << /ShadingType 2 /ColorSpace "
          "/DeviceRGB /Coords [0 0 50 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 1] "
          "/C1 [0 0 1] /N 1 >> >> >> >>",
      {"/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
       "/BitsPerComponent 8\nstream\n\xff\x01\x01",
       "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>"
       "\nstream\n0.2 0.4 0.6 rg 50 40 50 20 re f"});
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  const struct {
    const char* what;
    int x, y;
    uint8_t b, g, r;
  } kCases[] = {
      {"inverted fill", 25, 10, 102, 153, 204},
      {"inverted image", 75, 10, 254, 254, 0},
      {"TR2 over TR", 25, 30, 153, 153, 51},
      {"Default", 75, 30, 153, 102, 51},
      {"inverted shading", 25, 50, 0, 255, 255},
      {"group drawn once through it", 75, 50, 102, 153, 204},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(At(p, c.x, c.y)[0], c.b, 1);
    EXPECT_NEAR(At(p, c.x, c.y)[1], c.g, 1);
    EXPECT_NEAR(At(p, c.x, c.y)[2], c.r, 1);
  }
}

// A page that gives Resources of its own but leaves out what the page tree above it shares:
// names its own resources lack are found there; its own win.
TEST_F(RenderTest, ResourcesMissingFromThePageComeFromItsAncestors) {
  Load("/Shared Do /Own Do", "/Resources << /XObject << /Own 11 0 R >> >>",
       {"/Type /XObject /Subtype /Form /BBox [0 0 100 100]\nstream\n1 0 0 rg 0 0 50 100 re f",
        "/Type /XObject /Subtype /Form /BBox [0 0 100 100]\nstream\n0 0 1 rg 50 0 50 100 re f",
        "/Type /XObject /Subtype /Form /BBox [0 0 100 100]\nstream\n0 1 0 rg 0 0 100 100 re f"},
       "", "/Resources << /XObject << /Shared 10 0 R /Own 12 0 R >> >>");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_EQ(At(p, 25, 50)[2], 255);  // the shared form, red
  EXPECT_EQ(At(p, 75, 50)[0], 255);  // the page's own form, blue, not the tree's green one
  EXPECT_EQ(At(p, 75, 50)[1], 0);
}

// An uncoloured tiling pattern with nothing to tint it (a Pattern space without an
// underlying one, or no components given) paints its cell's own colours; a Pattern space
// without a pattern selected paints nothing. The cell is a red square in each 20-point step.
TEST_F(RenderTest, UncolouredPatternWithoutATint) {
  Load(
      "/Pattern cs /P scn 0 50 50 50 re f /RGB cs /P scn 50 50 50 50 re f "
      "/Pattern cs 0 1 0 /P scn 0 0 50 50 re f /RGB cs 0 0 1 /P scn 50 0 50 50 re f "
      "/RGB cs 40 40 20 20 re f",
      "/Resources << /ColorSpace << /RGB [/Pattern /DeviceRGB] >> /Pattern << /P 10 0 R >> >>",
      {"/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 20 /YStep 20 "
       "/Resources << >>\nstream\n1 0 0 rg 0 0 10 10 re f"});
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  const struct {
    const char* what;
    int x, y;
    uint8_t b, g, r, a;
  } kCases[] = {
      {"no underlying space", 5, 15, 0, 0, 255, 255},
      {"no components", 85, 15, 0, 0, 255, 255},
      {"components without an underlying space", 5, 95, 0, 0, 255, 255},
      {"tinted", 85, 95, 255, 0, 0, 255},
      {"a gap between cells", 15, 5, 0, 0, 0, 0},
      {"no pattern selected", 50, 50, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const uint8_t* pixel = At(p, c.x, c.y);
    EXPECT_EQ(pixel[0], c.b);
    EXPECT_EQ(pixel[1], c.g);
    EXPECT_EQ(pixel[2], c.r);
    EXPECT_EQ(pixel[3], c.a);
  }
}

TEST_F(RenderTest, OptionalContentOffIsHidden) {
  // Group 10 is off, group 11 on; an OCMD over both with AllOn is therefore hidden, and a
  // form XObject in group 10 too.
  Load(
      "/OC /Off BDC 1 0 0 rg 0 0 50 50 re f EMC /OC /On BDC 0 1 0 rg 50 0 50 50 re f EMC "
      "/OC /Both BDC 0 0 1 rg 0 50 50 50 re f EMC /X Do",
      "/Resources << /Properties << /Off 10 0 R /On 11 0 R /Both << /Type /OCMD /OCGs [10 0 R "
      "11 0 R] /P /AllOn >> >> /XObject << /X 12 0 R >> >>",
      {"<< /Type /OCG /Name (off) >>", "<< /Type /OCG /Name (on) >>",
       "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC 10 0 R\nstream\n0 0 0 rg 50 50 "
       "50 50 re f"},
      "/OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [10 0 R] >> >>");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_EQ(At(p, 25, 75)[3], 0);    // in the group that is off
  EXPECT_EQ(At(p, 75, 75)[1], 255);  // in the group that is on
  EXPECT_EQ(At(p, 25, 25)[3], 0);    // membership needing both
  EXPECT_EQ(At(p, 75, 25)[3], 0);    // form XObject in the group that is off
}

TEST_F(RenderTest, DegenerateContentRendersOrIsSkipped) {
  std::string many = "0 0 m ";
  for (int i = 0; i < 200000; ++i)
    many += std::to_string(i % 97) + " " + std::to_string(i % 89) + " l ";
  Load(
      "1e30 1e30 m -1e30 1e30 l 1e30 -1e30 l f "
      "[0 0] 0 d 1e20 w 10 10 m 90 90 l S "
      "[1e-9 1e-9] 0 d 1 w 0 0 m 1e9 1e9 l S [] 0 d "
      "1e-30 0 0 1e-30 0 0 cm 0 0 100 100 re f " +
      many + " f");
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  EXPECT_EQ(p.size(), 40000u);
}

TEST_F(RenderTest, TextRenderModes) {
  const std::string font =
      "/Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont "
      "/Helvetica >> >> >>";
  auto ink = [](const std::vector<uint8_t>& p) {
    int count = 0;
    for (size_t i = 3; i < p.size(); i += 4) count += p[i] > 128;
    return count;
  };
  Load("BT /F 40 Tf 10 40 Td (HI) Tj ET", font);
  const int filled = ink(Render(4, 100, 100, 0));
  EXPECT_GT(filled, 200);
  Load("BT 3 Tr /F 40 Tf 10 40 Td (HI) Tj ET", font);
  EXPECT_EQ(ink(Render(4, 100, 100, 0)), 0);
  Load("BT 1 Tr /F 40 Tf 10 40 Td (HI) Tj ET", font);
  const int stroked = ink(Render(4, 100, 100, 0));
  EXPECT_GT(stroked, 20);
  EXPECT_LT(stroked, filled);
  // Mode 7 clips later painting to the glyphs.
  Load("BT 7 Tr /F 40 Tf 10 40 Td (HI) Tj ET 0 0 1 rg 0 0 100 100 re f", font);
  const int clipped = ink(Render(4, 100, 100, 0));
  EXPECT_GT(clipped, filled / 2);
  EXPECT_LT(clipped, 3000);
}

TEST_F(RenderTest, Type3GlyphsColouredAndUncoloured) {
  // Code 'a' is uncoloured (d1): painted in the text colour; 'b' is coloured (d0): blue.
  Load("BT 1 0 0 rg /T 1 Tf 10 40 Td (a) Tj 40 0 Td (b) Tj ET",
       "/Resources << /Font << /T 10 0 R >> >>",
       {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
        "/FontMatrix [0.03 0 0 0.03 0 0] /CharProcs << /a 11 0 R /b 12 0 R >> "
        "/Encoding << /Type /Encoding /Differences [97 /a /b] >> /FirstChar 97 /LastChar 98 "
        "/Widths [1000 1000] >>",
        "\nstream\n1000 0 0 0 1000 1000 d1 0 1 0 rg 0 0 1000 1000 re f",
        "\nstream\n1000 0 d0 0 0 1 rg 0 0 1000 1000 re f"});
  const std::vector<uint8_t> p = Render(4, 100, 100, 0);
  // Glyph 'a' spans page (10..40, 40..70): device rows 30..60.
  EXPECT_EQ(At(p, 25, 45)[2], 255);
  EXPECT_EQ(At(p, 25, 45)[1], 0);
  EXPECT_EQ(At(p, 65, 45)[0], 255);
  EXPECT_EQ(At(p, 65, 45)[2], 0);
}

TEST_F(RenderTest, AnnotationsWithFlag) {
  const std::string annots = "/Annots [10 0 R 12 0 R 13 0 R]";
  Load("", annots,
       {"<< /Type /Annot /Subtype /Square /Rect [10 10 40 40] /AP << /N 11 0 R >> >>",
        "/Type /XObject /Subtype /Form /BBox [0 0 10 10]\nstream\n1 0 0 rg 0 0 10 10 re f",
        "<< /Type /Annot /Subtype /Square /F 2 /Rect [60 60 90 90] /AP << /N 11 0 R >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [60 10 90 40] /AP << /N 11 0 R >> >>"});
  const std::vector<uint8_t> without = Render(4, 100, 100, 0);
  EXPECT_EQ(At(without, 25, 75)[3], 0);
  const std::vector<uint8_t> with = Render(4, 100, 100, 0x01);
  EXPECT_EQ(At(with, 25, 75)[2], 255);  // fitted to its rectangle
  EXPECT_EQ(At(with, 75, 25)[3], 0);    // hidden
  EXPECT_EQ(At(with, 75, 75)[3], 0);    // widget: drawn by form drawing only
}

}  // namespace
