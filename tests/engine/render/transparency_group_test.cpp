// Transparency groups: isolated and non-isolated, knockout or not, under the blend modes,
// nested, with a group opacity and a soft mask, and the page's own group over the paper.
// Expected pixels follow from the compositing formulas of ISO 32000-1, section 11:
//   composite:  ar = ab + as - ab × as,
//               Cr = (1 - as/ar) × Cb + as/ar × ((1 - ab) × Cs + ab × B(Cb, Cs)),
//   knockout:   each object composites onto the group's initial backdrop instead,
//   non-isolated result: C = Cn + (Cn - C0) × (a0/ag - a0) with the group's own alpha ag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fpdf_engine.h"
#include "tests/support/pdf_builder.h"

namespace {

constexpr int kSize = 40;

struct Rgb {
  int r, g, b;
};

// The colours used below, all exact in 8 bits.
const char kPaper[] = "0.8 0.6 0.2 rg 0 0 40 40 re f";    // P = (204, 153, 51)
const char kSquareA[] = "1 0.2 0.4 rg 5 5 20 20 re f";    // A = (255, 51, 102)
const char kSquareB[] = "0.2 0.4 1 rg 15 15 20 20 re f";  // B = (51, 102, 255)

// Sample points (device pixels; the page is 40 by 40 points at one pixel a point): inside A
// only, inside both squares, inside B only, and outside both.
constexpr int kOnlyA[2] = {8, 32};
constexpr int kBoth[2] = {20, 20};
constexpr int kOnlyB[2] = {32, 8};
constexpr int kOutside[2] = {2, 2};

// A form XObject: its extra dictionary entries (such as a /Group) and its content; or with
// `image` an image XObject of those entries and data.
struct Form {
  std::string entries;
  std::string content;
  bool image = false;
};

// A page showing `content`; forms[i] is /Fm<i> (object 20 + i). Page and forms share the
// resources: graphics states /Op0 (ca 0), /Op6 (ca 0.6), /Op6Shape (ca 0.6 with AIS), /Normal6,
// /Multiply6, /Difference6, /Screen6 (that blend mode with ca 0.6), /Difference and /Multiply
// (opaque), and /Mask, a luminosity soft mask whose group is /Fm<mask_form> (/MaskShape: the same
// with AIS). `page_entries` go into the page dictionary.
std::string Document(const std::string& content, const std::vector<Form>& forms, int mask_form = -1,
                     const std::string& page_entries = "") {
  std::string xobjects;
  for (size_t i = 0; i < forms.size(); ++i) {
    xobjects += "/Fm" + std::to_string(i) + " " + std::to_string(20 + i) + " 0 R ";
  }
  std::string states =
      "/Op0 << /ca 0 >> /Op6 << /ca 0.6 >> /Op6Shape << /ca 0.6 /AIS true >> /Difference << /BM "
      "/Difference >> "
      "/Multiply << /BM /Multiply >> ";
  for (const char* mode : {"Normal", "Multiply", "Difference", "Screen"}) {
    states += "/" + std::string(mode) + "6 << /ca 0.6 /BM /" + mode + " >> ";
  }
  if (mask_form >= 0) {
    const std::string mask =
        "/SMask << /S /Luminosity /G " + std::to_string(20 + mask_form) + " 0 R >> ";
    states += "/Mask << " + mask + ">> /MaskShape << /AIS true " + mask + ">> ";
  }
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/MediaBox [0 0 40 40] /Contents 10 0 R /Resources 11 0 R " + page_entries});
  builder.Stream(10, "", content);
  builder.Object(11, "<< /ExtGState << " + states + ">> /XObject << " + xobjects + ">> >>");
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string kind =
        forms[i].image ? "/Type /XObject /Subtype /Image "
                       : "/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Resources 11 0 R ";
    builder.Stream(20 + static_cast<int>(i), kind + forms[i].entries, forms[i].content);
  }
  return builder.Build();
}

// The page rendered over white into a BGRx bitmap: red, green, blue per pixel.
std::vector<uint8_t> Render(const std::string& pdf) {
  FPDF_InitLibrary();
  std::vector<uint8_t> rgb;
  FPDF_DOCUMENT document = FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), "");
  EXPECT_NE(document, nullptr);
  if (!document) return rgb;
  FPDF_PAGE page = FPDF_LoadPage(document, 0);
  EXPECT_NE(page, nullptr);
  std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
  FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(kSize, kSize, 3, pixels.data(), kSize * 4);
  if (bitmap && page) {
    FPDFBitmap_FillRect(bitmap, 0, 0, kSize, kSize, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, page, 0, 0, kSize, kSize, 0, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      rgb.insert(rgb.end(), {pixels[i + 2], pixels[i + 1], pixels[i]});
    }
  }
  if (bitmap) FPDFBitmap_Destroy(bitmap);
  if (page) FPDF_ClosePage(page);
  FPDF_CloseDocument(document);
  return rgb;
}

// Checks the pixel at `at` within ±2 of `expected`.
void ExpectPixel(const std::vector<uint8_t>& rgb, const int at[2], Rgb expected,
                 const char* where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(rgb.size(), static_cast<size_t>(kSize) * kSize * 3);
  const uint8_t* p = &rgb[(static_cast<size_t>(at[1]) * kSize + at[0]) * 3];
  EXPECT_NEAR(p[0], expected.r, 2);
  EXPECT_NEAR(p[1], expected.g, 2);
  EXPECT_NEAR(p[2], expected.b, 2);
}

std::string GroupEntries(bool isolated, bool knockout) {
  return std::string("/Group << /S /Transparency /I ") + (isolated ? "true" : "false") + " /K " +
         (knockout ? "true" : "false") + " >>";
}

// Squares A then B, each with opacity 0.6 and one blend mode, in a group over the paper P.
// With q = 0.6:
// - isolated: A alone is A at 0.6 over P: 0.6A + 0.4P = (235, 92, 82); B alone likewise
//   (112, 122, 173). In the overlap B blends with A (backdrop alpha 0.6) and the group
//   (alpha 0.84) goes over P; in a knockout group B replaces A there: B alone.
// - non-isolated: A and B blend with P: 0.4P + 0.6 B(P, A). In the overlap B blends with
//   that, or in a knockout group with P again. With Normal blending everything is as in the
//   isolated group.
TEST(TransparencyGroupTest, IsolatedKnockoutAndBlendModes) {
  const struct {
    const char* mode;
    bool isolated;
    bool knockout;
    Rgb only_a, both, only_b;
  } kCases[] = {
      // Normal: overlap 0.4 × (0.4P + 0.6A) + 0.6B.
      {"Normal", true, false, {235, 92, 82}, {124, 98, 186}, {112, 122, 173}},
      {"Normal", true, true, {235, 92, 82}, {112, 122, 173}, {112, 122, 173}},
      {"Normal", false, false, {235, 92, 82}, {124, 98, 186}, {112, 122, 173}},
      {"Normal", false, true, {235, 92, 82}, {112, 122, 173}, {112, 122, 173}},
      // Multiply, isolated overlap: B over A at backdrop alpha 0.6 mixes
      // 0.4B + 0.6 A×B = (0.2, 0.184, 0.64) into the group, 0.84 over P.
      {"Multiply", true, false, {235, 92, 82}, {124, 69, 131}, {112, 122, 173}},
      {"Multiply", true, true, {235, 92, 82}, {112, 122, 173}, {112, 122, 173}},
      // Non-isolated: A: 0.4P + 0.6 P×A = (0.8, 0.312, 0.128); B: 0.4P + 0.6 P×B.
      {"Multiply", false, false, {204, 80, 33}, {106, 51, 33}, {106, 98, 51}},
      {"Multiply", false, true, {204, 80, 33}, {106, 98, 51}, {106, 98, 51}},
      // Difference: |A - B| = (0.8, 0.2, 0.6); |P - A| = (0.2, 0.4, 0.2);
      // |P - B| = (0.6, 0.2, 0.8).
      {"Difference", true, false, {235, 92, 82}, {180, 80, 149}, {112, 122, 173}},
      {"Difference", true, true, {235, 92, 82}, {112, 122, 173}, {112, 122, 173}},
      {"Difference", false, false, {112, 122, 51}, {82, 61, 143}, {173, 92, 143}},
      {"Difference", false, true, {112, 122, 51}, {173, 92, 143}, {173, 92, 143}},
      // Screen: A + B - AB = (1, 0.52, 1); P + A - PA = (1, 0.68, 0.52);
      // P + B - PB = (0.84, 0.76, 1).
      {"Screen", true, false, {235, 92, 82}, {198, 109, 186}, {112, 122, 173}},
      {"Screen", true, true, {235, 92, 82}, {112, 122, 173}, {112, 122, 173}},
      {"Screen", false, false, {235, 165, 100}, {237, 187, 193}, {210, 177, 173}},
      {"Screen", false, true, {235, 165, 100}, {210, 177, 173}, {210, 177, 173}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mode) + (c.isolated ? " isolated" : " non-isolated") +
                 (c.knockout ? " knockout" : ""));
    const std::string squares = "/" + std::string(c.mode) + "6 gs " + kSquareA + " " + kSquareB;
    const std::vector<uint8_t> rgb = Render(Document(
        std::string(kPaper) + " /Fm0 Do", {{GroupEntries(c.isolated, c.knockout), squares}}));
    ExpectPixel(rgb, kOnlyA, c.only_a, "A only");
    ExpectPixel(rgb, kBoth, c.both, "overlap");
    ExpectPixel(rgb, kOnlyB, c.only_b, "B only");
    ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
  }
}

// An opaque square B with Difference in a group drawn with opacity 0.6 over P. Non-isolated,
// B differs from P: |P - B| = (0.6, 0.2, 0.8), at 0.6 over P (173, 92, 143). Isolated, B
// meets the transparent backdrop and stays B: 0.6B + 0.4P = (112, 122, 173).
TEST(TransparencyGroupTest, GroupOpacity) {
  const struct {
    bool isolated;
    Rgb only_b;
  } kCases[] = {{false, {173, 92, 143}}, {true, {112, 122, 173}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.isolated ? "isolated" : "non-isolated");
    const std::vector<uint8_t> rgb = Render(
        Document(std::string(kPaper) + " /Op6 gs /Fm0 Do",
                 {{GroupEntries(c.isolated, false), std::string("/Difference gs ") + kSquareB}}));
    ExpectPixel(rgb, kOnlyB, c.only_b, "B");
    ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
  }
}

// An isolated group over P holds opaque A and a non-isolated group that shows opaque B with
// Difference: the inner group's backdrop is the outer group, so B differs from A in the
// overlap, |A - B| = (204, 51, 153), and elsewhere meets transparency and stays B; P never
// takes part. With the inner group at opacity 0.6, B only: 0.6B + 0.4P; overlap:
// 0.6 |A - B| + 0.4A = (224, 51, 133).
TEST(TransparencyGroupTest, NestedGroups) {
  const struct {
    const char* inner_state;
    Rgb both, only_b;
  } kCases[] = {
      {"", {204, 51, 153}, {51, 102, 255}},
      {"/Op6 gs", {224, 51, 133}, {112, 122, 173}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.inner_state);
    const std::vector<uint8_t> rgb = Render(Document(
        std::string(kPaper) + " /Fm0 Do",
        {{GroupEntries(true, false), std::string(kSquareA) + " " + c.inner_state + " /Fm1 Do"},
         {GroupEntries(false, false), std::string("/Difference gs ") + kSquareB}}));
    ExpectPixel(rgb, kOnlyA, {255, 51, 102}, "A only");
    ExpectPixel(rgb, kBoth, c.both, "overlap");
    ExpectPixel(rgb, kOnlyB, c.only_b, "B only");
    ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
  }
}

// A knockout group holding opaque A, then a non-isolated group that multiplies B and a grey
// square G (0.6) over it. The inner group is one object of the knockout group: it starts
// from the knockout group's initial backdrop (transparent), so B replaces A where they meet
// instead of multiplying it (A × B would be (51, 20, 102)), while inside it G multiplies B:
// B × G = (0.12, 0.24, 0.6), and G alone stays G.
TEST(TransparencyGroupTest, GroupInKnockoutGroupIsOneObject) {
  const std::vector<uint8_t> rgb =
      Render(Document(std::string(kPaper) + " /Fm0 Do",
                      {{GroupEntries(true, true), std::string(kSquareA) + " /Fm1 Do"},
                       {GroupEntries(false, false),
                        std::string("/Multiply gs ") + kSquareB + " 0.6 g 28 28 10 10 re f"}}));
  const int only_g[2] = {37, 3};
  ExpectPixel(rgb, kOnlyA, {255, 51, 102}, "A only");
  ExpectPixel(rgb, kBoth, {51, 102, 255}, "A and B");
  ExpectPixel(rgb, kOnlyB, {31, 61, 153}, "B and G");
  ExpectPixel(rgb, only_g, {153, 153, 153}, "G only");
  ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
}

// A knockout group holding opaque A, then B through a constant alpha or a soft mask of 0.6.
// As opacity (AIS false) the 0.6 is how much B covers the group's initial backdrop, and B
// replaces A in the overlap: 0.6B + 0.4P. As shape (AIS true) it is how much of A that B
// replaces: 0.4A + 0.6B = (133, 82, 194), opaque. Where B is alone both give 0.6B + 0.4P.
// B drawn in a group of its own gives that group the same shape and opacity.
TEST(TransparencyGroupTest, KnockoutGroupAlphaIsShape) {
  const struct {
    const char* state;
    bool in_group;
    Rgb both;
  } kCases[] = {
      {"/Op6", false, {112, 122, 173}},  {"/Op6Shape", false, {133, 82, 194}},
      {"/Mask", false, {112, 122, 173}}, {"/MaskShape", false, {133, 82, 194}},
      {"/Op6", true, {112, 122, 173}},   {"/Op6Shape", true, {133, 82, 194}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.state) + (c.in_group ? " in a group" : ""));
    const std::string b = std::string(c.state) + " gs " + kSquareB;
    const std::vector<uint8_t> rgb = Render(Document(
        std::string(kPaper) + " /Fm0 Do",
        {{GroupEntries(true, true), std::string(kSquareA) + " " + (c.in_group ? "/Fm2 Do" : b)},
         {GroupEntries(true, false), "0.6 g 0 0 40 40 re f"},
         {GroupEntries(true, false), b}},
        1));
    ExpectPixel(rgb, kOnlyA, {255, 51, 102}, "A only");
    ExpectPixel(rgb, kBoth, c.both, "overlap");
    ExpectPixel(rgb, kOnlyB, {112, 122, 173}, "B only");
    ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
  }
}

// In a knockout group an object with no opacity still has its shape: B at ca 0 replaces A
// with the group's initial backdrop, so the paper shows through in the overlap. A
// non-isolated group that blends (a multiplied corner) starts from the paper itself.
TEST(TransparencyGroupTest, KnockoutGroupObjectWithoutOpacityKnocksOut) {
  const struct {
    bool isolated;
    const char* extra;
  } kCases[] = {
      {true, ""},
      {false, ""},
      {false, " /Multiply gs 0.5 g 0 36 4 4 re f"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.isolated ? "isolated" : "non-isolated") + c.extra);
    const std::vector<uint8_t> rgb =
        Render(Document(std::string(kPaper) + " /Fm0 Do",
                        {{GroupEntries(c.isolated, true),
                          std::string(kSquareA) + " /Op0 gs " + kSquareB + c.extra}}));
    ExpectPixel(rgb, kOnlyA, {255, 51, 102}, "A only");
    ExpectPixel(rgb, kBoth, {204, 153, 51}, "overlap");
    ExpectPixel(rgb, kOnlyB, {204, 153, 51}, "B only");
  }
}

// A group showing B over the whole page, masked by a luminosity soft mask over a black
// backdrop. The mask's group is isolated: grey 0.6 with Multiply meets transparency and
// stays 0.6 (over the black backdrop it would give 0), so the right half shows 0.6B + 0.4P.
TEST(TransparencyGroupTest, SoftMaskedGroup) {
  const struct {
    const char* mask;
    Rgb left, right;
  } kCases[] = {
      // White on the left half only: B there, P on the right.
      {"1 g 0 0 20 40 re f", {51, 102, 255}, {204, 153, 51}},
      {"1 g 0 0 20 40 re f /Multiply gs 0.6 g 0 0 40 40 re f", {112, 122, 173}, {112, 122, 173}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mask);
    const std::vector<uint8_t> rgb =
        Render(Document(std::string(kPaper) + " /Mask gs /Fm0 Do",
                        {{GroupEntries(false, false), "0.2 0.4 1 rg 0 0 40 40 re f"},
                         {GroupEntries(true, false), c.mask}},
                        1));
    const int left[2] = {8, 20}, right[2] = {32, 20};
    ExpectPixel(rgb, left, c.left, "left");
    ExpectPixel(rgb, right, c.right, "right");
  }
}

// An image with a soft mask of its own ignores the graphics state's soft mask: under a mask
// that hides everything (a luminosity mask whose group paints nothing over black), the red
// image with an opaque soft mask image shows, the same image without one does not.
TEST(TransparencyGroupTest, ImageSoftMaskOverridesTheStateSoftMask) {
  std::string pixels;
  for (int i = 0; i < 4; ++i) pixels += std::string("\xff\x00\x00", 3);
  const std::string image_entries =
      "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  const struct {
    const char* name;
    std::string entries;
    Rgb centre;
  } kCases[] = {
      {"own soft mask", image_entries + "/SMask 22 0 R", {255, 0, 0}},
      {"no soft mask", image_entries, {204, 153, 51}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> rgb =
        Render(Document(std::string(kPaper) + " q /Mask gs 20 0 0 20 10 10 cm /Fm0 Do Q",
                        {{c.entries, pixels, true},
                         {GroupEntries(true, false), ""},
                         {"/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                          std::string(4, '\xff'), true}},
                        1));
    ExpectPixel(rgb, kBoth, c.centre, "centre");
    ExpectPixel(rgb, kOutside, {204, 153, 51}, "outside");
  }
}

// The page is an isolated group over the paper: blending on the page meets transparency
// where the page has drawn nothing, and only the page's own content elsewhere. A page with
// opaque A, then B with Difference (straight or as a group drawn with Difference): B stays B
// where A is not, |A - B| over A, and the white paper never shows through as an inverse.
TEST(TransparencyGroupTest, PageBlendsOverThePaper) {
  const struct {
    const char* name;
    std::string content;
    std::vector<Form> forms;
    const char* page_entries;
  } kCases[] = {
      {"direct", std::string(kSquareA) + " /Difference gs " + kSquareB, {}, ""},
      {"group",
       std::string(kSquareA) + " /Difference gs /Fm0 Do",
       {{GroupEntries(false, false), kSquareB}},
       ""},
      {"page group",
       std::string(kSquareA) + " /Difference gs " + kSquareB,
       {},
       "/Group << /S /Transparency /I false >>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> rgb = Render(Document(c.content, c.forms, -1, c.page_entries));
    ExpectPixel(rgb, kOnlyA, {255, 51, 102}, "A only");
    ExpectPixel(rgb, kBoth, {204, 51, 153}, "overlap");
    ExpectPixel(rgb, kOnlyB, {51, 102, 255}, "B only");
    ExpectPixel(rgb, kOutside, {255, 255, 255}, "outside");
  }
}

// Soft masks with a transfer function and a backdrop colour. The mask group's bounding box is
// [10 10 30 30] and it paints [10 10 20 30] with `paint`; red paper under blue shown through
// the mask. Where the group paints nothing within its box the mask is the backdrop (black for
// luminosity unless BC says otherwise, transparent for alpha, which ignores BC) through the
// function; beyond the box the group does not reach, and the mask is the backdrop as it is.
TEST(TransparencyGroupTest, SoftMaskTransferFunctionAndBackdrop) {
  const struct {
    const char* name;
    const char* mask;
    const char* paint;
    Rgb painted, unpainted, outside;
  } kCases[] = {
      // Alpha 1 painted gives 1, alpha 0 in the box 0.5.
      {"alpha",
       "/S /Alpha /TR << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [1] /N 1 >>",
       "1 g",
       {0, 0, 255},
       {128, 0, 128},
       {255, 0, 0}},
      {"alpha ignores the backdrop colour",
       "/S /Alpha /BC [1]",
       "1 g",
       {0, 0, 255},
       {255, 0, 0},
       {255, 0, 0}},
      // Black painted gives 0.25, the white backdrop in the box 0.75.
      {"luminosity over white",
       "/S /Luminosity /BC [1] /TR << /FunctionType 2 /Domain [0 1] /C0 [0.25] /C1 [0.75] /N 1 >>",
       "0 g",
       {191, 0, 64},
       {64, 0, 191},
       {0, 0, 255}},
      {"luminosity without a function",
       "/S /Luminosity /BC [1]",
       "0 g",
       {255, 0, 0},
       {0, 0, 255},
       {0, 0, 255}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
        {"/MediaBox [0 0 40 40] /Contents 10 0 R /Resources << /ExtGState << /M << /SMask << " +
         std::string(c.mask) + " /G 11 0 R >> >> >> >>"});
    builder.Stream(10, "", "1 0 0 rg 0 0 40 40 re f /M gs 0 0 1 rg 0 0 40 40 re f");
    builder.Stream(11,
                   "/Type /XObject /Subtype /Form /BBox [10 10 30 30] /Group << /S /Transparency "
                   "/CS /DeviceGray >>",
                   std::string(c.paint) + " 10 10 10 20 re f");
    const std::vector<uint8_t> rgb = Render(builder.Build());
    const int painted[2] = {15, 20}, unpainted[2] = {25, 20}, outside[2] = {35, 5};
    ExpectPixel(rgb, painted, c.painted, "painted");
    ExpectPixel(rgb, unpainted, c.unpainted, "unpainted");
    ExpectPixel(rgb, outside, c.outside, "outside");
  }
}

// An isolated group composites in its own colour space: with a grey one (DeviceGray, CalGray,
// a one-component ICC profile) its objects turn grey, A = (255, 51, 102) to 30% R + 59% G +
// 11% B = 117, drawn at 0.6 over the paper P in the last case. A non-isolated group and an
// RGB one keep their colours.
TEST(TransparencyGroupTest, IsolatedGroupsCompositeInTheirColourSpace) {
  const struct {
    const char* name;
    std::string group;
    std::string content;
    Rgb only_a;
  } kCases[] = {
      {"DeviceGray",
       "/Group << /S /Transparency /I true /CS /DeviceGray >>",
       "/Fm0 Do",
       {117, 117, 117}},
      {"CalGray",
       "/Group << /S /Transparency /I true /CS [/CalGray << /WhitePoint [1 1 1] >>] >>",
       "/Fm0 Do",
       {117, 117, 117}},
      {"grey at 0.6 over the paper",
       "/Group << /S /Transparency /I true /CS /DeviceGray >>",
       std::string(kPaper) + " /Op6 gs /Fm0 Do",
       {152, 131, 91}},
      {"non-isolated", "/Group << /S /Transparency /CS /DeviceGray >>", "/Fm0 Do", {255, 51, 102}},
      {"RGB", "/Group << /S /Transparency /I true /CS /DeviceRGB >>", "/Fm0 Do", {255, 51, 102}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> rgb = Render(Document(c.content, {{c.group, kSquareA}}));
    ExpectPixel(rgb, kOnlyA, c.only_a, "A");
  }
}

}  // namespace
