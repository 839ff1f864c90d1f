// Appearances built for annotations without an appearance stream: ink where each kind puts
// it, the stream preferred when there is one, hidden annotations and bad entries drawing
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fpdf_engine.h"
#include "tests/support/pdf_builder.h"

namespace {

// The page is 100 by 100 points, rendered at one pixel per point.
constexpr int kSize = 100;

struct Rgb {
  int r, g, b;
};

// A page with the given content whose annotations are objects 10, 11, ... with the given
// bodies.
std::string PageWithAnnotations(const std::vector<std::string>& annotations,
                                const std::string& content = "") {
  std::string refs;
  // For two annotations this builds "10 0 R 11 0 R ", matching the object numbers that the loop
  // below gives each body in order.
  for (size_t i = 0; i < annotations.size(); ++i) refs += std::to_string(10 + i) + " 0 R ";
  // The single page's content stream is object 9, so the annotations, numbered from 10 on, never
  // take its number.
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/MediaBox [0 0 100 100] /Contents 9 0 R /Annots [" + refs + "]"});
  // The content defaults to an empty stream, so a page without content shows only its annotations
  // on white.
  builder.Stream(9, "", content);
  for (size_t i = 0; i < annotations.size(); ++i) {
    builder.Object(static_cast<int>(10 + i), annotations[i]);
  }
  return builder.Build();
}

// Renders page 0 of a PDF into its own BGRA buffer in the constructor; after that, only the pixel
// readers are used.
class Rendering {
 public:
  // 0x01 is the render flag that includes annotations; passing 0 renders the page without them, as
  // the hidden-annotation test does.
  explicit Rendering(const std::string& pdf, int flags = 0x01) {
    // The buffer starts all zero. If loading or rendering fails, every pixel reads as black, so
    // Inked counts the whole page and any expectation of no ink fails.
    pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    FPDF_InitLibrary();
    FPDF_DOCUMENT document = FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), "");
    EXPECT_NE(document, nullptr);
    if (!document) return;
    FPDF_PAGE page = FPDF_LoadPage(document, 0);
    EXPECT_NE(page, nullptr);
    // Format 4 is BGRA with a stride of kSize * 4 bytes. The bitmap writes straight into pixels_,
    // which At reads after the bitmap is gone.
    FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(kSize, kSize, 4, pixels_.data(), kSize * 4);
    if (bitmap && page) {
      // The page is filled with opaque white first, because InkedIn measures ink as darkness
      // against white.
      FPDFBitmap_FillRect(bitmap, 0, 0, kSize, kSize, 0xFFFFFFFF);
      FPDF_RenderPageBitmap(bitmap, page, 0, 0, kSize, kSize, 0, flags);
    }
    // Each handle is released in the reverse order of loading; the document is closed last, after
    // its page.
    if (bitmap) FPDFBitmap_Destroy(bitmap);
    if (page) FPDF_ClosePage(page);
    FPDF_CloseDocument(document);
  }

  // The pixel that covers page point (x, y) (its centre at x + 0.5, y - 0.5).
  Rgb At(int x, int y) const {
    // Bitmap rows run top-down while page y runs bottom-up. Point y therefore maps to row kSize -
    // y: y = 100 is row 0 and y = 1 is row 99. y must lie in 1..100, because y = 0 would index
    // past the buffer.
    const uint8_t* p = &pixels_[(static_cast<size_t>(kSize - y) * kSize + x) * 4];
    // Bytes are stored blue, green, red, alpha, so red is p[2].
    return {p[2], p[1], p[0]};
  }

  // Pixels in page area [left, right) by [bottom, top) darker than white by more than 64
  // in some channel.
  int InkedIn(int left, int bottom, int right, int top) const {
    // Rows run from bottom + 1 to top because the pixel for point y covers the band y - 1 to y.
    // InkedIn(30, 52, 70, 62) thus counts y = 53..62 and x = 30..69, which is 400 pixels.
    int count = 0;
    for (int y = bottom + 1; y <= top; ++y) {
      for (int x = left; x < right; ++x) {
        const Rgb c = At(x, y);
        // 191 is 255 - 64, so one channel below 191 counts as ink. Pale anti-aliased edges count
        // as white.
        if (c.r < 191 || c.g < 191 || c.b < 191) ++count;
      }
    }
    return count;
  }
  int Inked() const { return InkedIn(0, 0, kSize, kSize); }

 private:
  std::vector<uint8_t> pixels_;
};

// The per-channel tolerance of 40 absorbs anti-aliasing at shape edges. The opacity test tightens
// it to 8 because it checks exact greys.
bool Near(Rgb actual, Rgb expected, int tolerance = 40) {
  return std::abs(actual.r - expected.r) <= tolerance &&
         std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

// A page point to sample and the colour its pixel should have.
struct Probe {
  int x, y;
  Rgb color;
};

// Each case names itself, gives the body of its one annotation and lists the probes that check it.
struct KindCase {
  const char* name;
  std::string annotation;
  std::vector<Probe> probes;
};

// Renders the case's annotation alone and checks the colour at each probe.
void ExpectProbes(const KindCase& c) {
  // Every failed probe is reported with the case's name, since all cases share one test.
  SCOPED_TRACE(c.name);
  const Rendering rendering(PageWithAnnotations({c.annotation}));
  for (const Probe& probe : c.probes) {
    const Rgb actual = rendering.At(probe.x, probe.y);
    EXPECT_TRUE(Near(actual, probe.color))
        << "at (" << probe.x << ", " << probe.y << "): " << Describe(actual) << ", expected "
        << Describe(probe.color);
  }
}

TEST(AnnotationAppearanceTest, KindsWithoutAppearanceDrawWhereTheirEntriesSay) {
  // Probes sit one or two points inside or outside the expected ink. A width-4 border on Rect [20
  // 20 80 80] covers x 20..24, so x 21 is red, x 17 is white and the open interior at x 50 is
  // white. With RD [10 10 10 10], Rect [10 10 90 90] is inset to 20..80: x 15 stays white and x 25
  // is blue.
  const KindCase cases[] = {
      {"square border inside the rectangle, interior left open",
       "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /C [1 0 0] /BS << /W 4 >> >>",
       {{21, 50, kRed}, {78, 50, kRed}, {50, 79, kRed}, {50, 50, kWhite}, {17, 50, kWhite}}},
      {"square interior colour",
       "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /C [1 0 0] /IC [0 0 1] >>",
       {{50, 50, kBlue}, {20, 50, kRed}}},
      {"square inset by RD",
       "<< /Type /Annot /Subtype /Square /Rect [10 10 90 90] /RD [10 10 10 10] /IC [0 0 1] "
       "/Border [0 0 0] >>",
       {{50, 50, kBlue}, {15, 50, kWhite}, {25, 50, kBlue}}},
      {"circle: the corners of its rectangle stay empty",
       "<< /Type /Annot /Subtype /Circle /Rect [20 20 80 80] /C [0 1 0] /BS << /W 2 >> >>",
       {{21, 50, kGreen}, {50, 79, kGreen}, {23, 77, kWhite}, {50, 50, kWhite}}},
      {"line between its L points",
       "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 0] "
       "/BS << /W 2 >> >>",
       {{50, 50, kBlack}, {11, 50, kBlack}, {50, 55, kWhite}, {95, 50, kWhite}}},
      {"closed arrow ending filled with IC",
       "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 0] "
       "/BS << /W 2 >> /LE [/ClosedArrow /None] /IC [1 0 0] >>",
       {{19, 53, kRed}, {19, 48, kRed}, {85, 53, kWhite}}},
      {"square ending at the far end",
       "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [10 50 80 50] /C [0 0 1] "
       "/LE [/None /Square] /IC [0 1 0] >>",
       {{81, 52, kGreen}, {12, 52, kWhite}}},
      {"leader lines move the line and reach past it",
       "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [20 40 80 40] /LL 20 /LLE 5 "
       "/C [0 0 0] /BS << /W 2 >> >>",
       {{50, 60, kBlack}, {50, 40, kWhite}, {20, 50, kBlack}, {20, 64, kBlack}, {20, 69, kWhite}}},
      {"polygon filled and outlined",
       "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [20 20 80 20 50 80] "
       "/C [0 0 0] /IC [0 0 1] /BS << /W 4 >> >>",
       {{50, 40, kBlue}, {50, 21, kBlack}, {25, 70, kWhite}}},
      {"polyline left open",
       "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [20 20 80 20 80 80] "
       "/C [1 0 0] /IC [0 0 1] /BS << /W 2 >> >>",
       {{50, 20, kRed}, {80, 50, kRed}, {60, 40, kWhite}, {50, 50, kWhite}}},
      {"ink strokes",
       "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[20 20 80 80] [20 80 30 80]] "
       "/C [1 0 0] /BS << /W 3 >> >>",
       {{50, 50, kRed}, {25, 80, kRed}, {50, 20, kWhite}}},
      {"underline at the bottom of a quad written top edge first",
       "<< /Type /Annot /Subtype /Underline /Rect [0 0 100 100] "
       "/QuadPoints [20 60 80 60 20 40 80 40] /C [0 0 1] >>",
       {{50, 42, kBlue}, {50, 50, kWhite}, {50, 58, kWhite}}},
      {"underline of a quad in counterclockwise order",
       "<< /Type /Annot /Subtype /Underline /Rect [0 0 100 100] "
       "/QuadPoints [20 40 80 40 80 60 20 60] /C [0 0 1] >>",
       {{50, 42, kBlue}, {50, 50, kWhite}, {50, 58, kWhite}}},
      {"strike-out through the middle",
       "<< /Type /Annot /Subtype /StrikeOut /Rect [0 0 100 100] "
       "/QuadPoints [20 60 80 60 20 40 80 40] /C [1 0 0] >>",
       {{50, 48, kRed}, {50, 42, kWhite}, {50, 58, kWhite}}},
      {"highlight fills the quad, its ends rounded past it",
       "<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 100] "
       "/QuadPoints [20 60 80 60 20 40 80 40] /C [0 1 0] >>",
       {{50, 50, kGreen},
        {21, 59, kGreen},
        {50, 65, kWhite},
        {17, 50, kGreen},
        {83, 50, kGreen},
        {12, 50, kWhite},
        {14, 59, kWhite}}},
      {"note icon at the top-left corner",
       "<< /Type /Annot /Subtype /Text /Rect [10 60 40 90] /C [1 0 0] >>",
       {{12, 80, kRed}, {35, 80, kWhite}, {20, 65, kWhite}}},
  };
  // Each case renders its own page, so one annotation's ink cannot reach another case's probes.
  for (const KindCase& c : cases) ExpectProbes(c);
}

TEST(AnnotationAppearanceTest, LineCaptionSitsInsideOrOnTopOfTheLine) {
  // The string is left open so that each rendering can add its caption entries and the closing
  // brackets.
  const std::string line =
      "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 1] "
      "/BS << /W 2 >> /Contents (WWW) ";
  // Contents alone, without /Cap true, draws no caption: the band above the line stays empty while
  // the line itself is drawn.
  const Rendering plain(PageWithAnnotations({line + ">>"}));
  EXPECT_EQ(plain.InkedIn(30, 52, 70, 62), 0);
  EXPECT_TRUE(Near(plain.At(50, 50), kBlue)) << Describe(plain.At(50, 50));

  // With /CP /Top the text sits above the line, in y 52..62, and the line under it remains
  // unbroken at (50, 50).
  const Rendering on_top(PageWithAnnotations({line + "/Cap true /CP /Top >>"}));
  EXPECT_GT(on_top.InkedIn(35, 52, 65, 62), 20);
  EXPECT_TRUE(Near(on_top.At(50, 50), kBlue)) << Describe(on_top.At(50, 50));

  // A line running right to left keeps its caption readable, above it.
  const Rendering reversed(PageWithAnnotations(
      {"<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [90 50 10 50] /C [0 0 1] "
       "/Contents (WWW) /Cap true /CP /Top >>"}));
  // The line runs from x 90 to x 10, yet the caption is still above it. The band below, y 38..48,
  // where upside-down text would fall, stays empty.
  EXPECT_GT(reversed.InkedIn(35, 52, 65, 62), 20);
  EXPECT_EQ(reversed.InkedIn(35, 38, 65, 48), 0);

  // Inline: the text is centred on the line, which is broken around it.
  const Rendering inline_caption(PageWithAnnotations({line + "/Cap true >>"}));
  // An inline caption puts its ink in y 46..54 around the line and none above. The line shows at x
  // 15 but has a gap at x 36, beside the text.
  EXPECT_GT(inline_caption.InkedIn(35, 46, 65, 54), 20);
  EXPECT_EQ(inline_caption.InkedIn(35, 56, 65, 62), 0);
  EXPECT_TRUE(Near(inline_caption.At(15, 50), kBlue)) << Describe(inline_caption.At(15, 50));
  EXPECT_TRUE(Near(inline_caption.At(36, 50), kWhite)) << Describe(inline_caption.At(36, 50));
}

// None of these bodies has a /Type entry, and none has a usable /C. The two-component /C [1 0] on
// the ink falls back to black, like a missing one.
TEST(AnnotationAppearanceTest, MarksWithoutColourAreBlackAndHighlightsYellow) {
  const KindCase cases[] = {
      {"square",
       "<< /Subtype /Square /Rect [20 20 80 80] /BS << /W 4 >> >>",
       {{21, 50, kBlack}, {50, 50, kWhite}}},
      {"line",
       "<< /Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /BS << /W 2 >> >>",
       {{50, 50, kBlack}}},
      {"ink with an invalid colour",
       "<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 50 90 50]] /C [1 0] /BS << /W 2 >> >>",
       {{50, 50, kBlack}}},
      {"underline",
       "<< /Subtype /Underline /Rect [0 0 100 100] /QuadPoints [20 60 80 60 20 40 80 40] >>",
       {{50, 42, kBlack}}},
      {"highlight",
       "<< /Subtype /Highlight /Rect [0 0 100 100] /QuadPoints [20 60 80 60 20 40 80 40] >>",
       {{50, 50, Rgb{255, 255, 0}}}},
  };
  for (const KindCase& c : cases) ExpectProbes(c);
}

// Each annotation has Rect 10..90, or an outline at 16..84. All ink must fall within 9..91,
// allowing one point of edge slack, yet it must reach the strips at x 9..15 and 85..91 beyond the
// outline. The centre, 30..70, stays empty.
TEST(AnnotationAppearanceTest, CloudyBordersBulgeOutsideTheirOutlineAndStayInTheRectangle) {
  for (const char* annotation :
       {"<< /Subtype /Square /Rect [10 10 90 90] /C [1 0 0] /BE << /S /C /I 1 >> >>",
        "<< /Subtype /Circle /Rect [0 0 100 100] /RD [16 16 16 16] /C [1 0 0] "
        "/BE << /S /C /I 1 >> >>",
        "<< /Subtype /Polygon /Rect [0 0 100 100] /Vertices [16 16 84 16 84 84 16 84] "
        "/C [1 0 0] /BE << /S /C /I 1 >> >>"}) {
    SCOPED_TRACE(annotation);
    const Rendering rendering(PageWithAnnotations({annotation}));
    EXPECT_EQ(rendering.Inked(), rendering.InkedIn(9, 9, 91, 91));
    EXPECT_GT(rendering.InkedIn(9, 40, 15, 60), 0);
    EXPECT_GT(rendering.InkedIn(85, 40, 91, 60), 0);
    EXPECT_EQ(rendering.InkedIn(30, 30, 70, 70), 0);
  }
  // Across the scallops of a square's left side a column meets ink and gaps in turn.
  const Rendering square(PageWithAnnotations(
      {"<< /Subtype /Square /Rect [10 10 90 90] /C [1 0 0] /BE << /S /C /I 1 >> >>"}));
  // The column x 12..13 over y 20..80 holds 60 pixels. A straight edge would ink all or none of
  // them, while scallops give a count strictly between 5 and 55.
  EXPECT_GT(square.InkedIn(12, 20, 13, 80), 5);
  EXPECT_LT(square.InkedIn(12, 20, 13, 80), 55);
}

TEST(AnnotationAppearanceTest, SquigglyZigzagsAlongTheBottom) {
  const Rendering rendering(
      PageWithAnnotations({"<< /Type /Annot /Subtype /Squiggly /Rect [0 0 100 100] "
                           "/QuadPoints [20 60 80 60 20 40 80 40] /C [0 0 1] >>"}));
  // The quad spans y 40..60, and all squiggly ink lies in the bottom band y 40..44. More than 60
  // of the 240 pixels there are inked, and nothing lies from y 45 up.
  EXPECT_GT(rendering.InkedIn(20, 40, 80, 44), 60);
  EXPECT_EQ(rendering.InkedIn(0, 45, 100, 100), 0);
  // The line goes up and down: some columns are inked in the upper half of the band only.
  int upper_only = 0;
  for (int x = 22; x < 78; ++x) {
    // A column counts when it has ink in y 43..44 but none in y 41, meaning the zigzag is at its
    // peak there.
    if (rendering.InkedIn(x, 42, x + 1, 44) > 0 && rendering.InkedIn(x, 40, x + 1, 41) == 0) {
      ++upper_only;
    }
  }
  EXPECT_GT(upper_only, 0);
}

TEST(AnnotationAppearanceTest, HighlightMultipliesOverText) {
  // The content fills a black square at 40..60 under a yellow highlight that covers 20..80.
  const Rendering rendering(
      PageWithAnnotations({"<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 100] "
                           "/QuadPoints [20 80 80 80 20 20 80 20] /C [1 1 0] >>"},
                          "0 g 40 40 20 20 re f"));
  // Multiplying yellow over black leaves black, while yellow over white stays yellow. Plain
  // painting would turn the square yellow.
  EXPECT_TRUE(Near(rendering.At(50, 50), kBlack)) << Describe(rendering.At(50, 50));
  EXPECT_TRUE(Near(rendering.At(25, 25), Rgb{255, 255, 0})) << Describe(rendering.At(25, 25));
}

TEST(AnnotationAppearanceTest, ConstantOpacityAppliesToTheWholeAppearance) {
  // Each case adds entries to a black-filled Square on Rect [20 20 80 80] and expects one grey
  // level at (x, y) over the white page.
  struct Case {
    const char* entries;
    int x, y, grey;
  } cases[] = {
      {"/CA 0.5", 50, 50, 128},
      // Where the border overlaps the interior the appearance is no darker.
      {"/CA 0.5 /C [0 0 0] /BS << /W 10 >>", 27, 50, 128},
      {"/CA 0.5 /C [0 0 0] /BS << /W 10 >>", 50, 50, 128},
      // A separate fill opacity applies to the fill alone.
      {"/CA 0.5 /ca 0.25", 50, 50, 191},
      {"/CA 7", 50, 50, 0},
      {"/CA (x)", 50, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    const Rendering rendering(PageWithAnnotations(
        {std::string("<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /IC [0 0 0] ") +
         c.entries + " >>"}));
    // The tolerance is 8 rather than the default 40, so a border drawn twice over the fill would
    // show.
    EXPECT_TRUE(Near(rendering.At(c.x, c.y), Rgb{c.grey, c.grey, c.grey}, 8))
        << Describe(rendering.At(c.x, c.y));
  }
}

TEST(AnnotationAppearanceTest, FreeTextFollowsItsDefaultAppearanceAndAlignment) {
  struct Case {
    int alignment;
    bool ink_left, ink_right;
  } cases[] = {{0, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    const Rendering rendering(PageWithAnnotations(
        {"<< /Type /Annot /Subtype /FreeText /Rect [10 10 90 60] /Contents (II) "
         "/DA (/Helv 20 Tf 0 0 1 rg) /Q " +
         std::to_string(c.alignment) + " >>"}));
    EXPECT_EQ(rendering.InkedIn(10, 10, 50, 60) > 0, c.ink_left);
    EXPECT_EQ(rendering.InkedIn(50, 10, 90, 60) > 0, c.ink_right);
    // All ink stays inside the rectangle.
    EXPECT_EQ(rendering.Inked(), rendering.InkedIn(10, 10, 90, 60));
    // The first line sits at the top of the rectangle, in the DA colour.
    EXPECT_GT(rendering.InkedIn(10, 40, 90, 60), 0);
    EXPECT_EQ(rendering.InkedIn(10, 10, 90, 30), 0);
  }
}

TEST(AnnotationAppearanceTest, FreeTextWrapsToItsRectangleWithItsBorderAndInterior) {
  const Rendering rendering(PageWithAnnotations(
      {"<< /Type /Annot /Subtype /FreeText /Rect [10 10 60 90] /Contents (WW WW WW) "
       "/DA (/Helv 12 Tf 0 g) /C [1 0 0] /BS << /W 2 >> >>"}));
  // Three words too wide for one line fill three lines.
  for (int top : {85, 72, 58}) {
    // Each band is 9 points tall and ends at one of the three line tops; x 14..56 keeps it inside
    // the width-2 border on Rect [10 10 60 90].
    EXPECT_GT(rendering.InkedIn(14, top - 9, 56, top), 0) << top;
  }
  // The red /C border runs along the left edge at x 10..12, and nothing is drawn to the right of x
  // 61.
  EXPECT_TRUE(Near(rendering.At(11, 50), kRed)) << Describe(rendering.At(11, 50));
  EXPECT_EQ(rendering.InkedIn(61, 0, 100, 100), 0);

  const Rendering filled(
      PageWithAnnotations({"<< /Type /Annot /Subtype /FreeText /Rect [10 10 60 90] /Contents (W) "
                           "/DA (/Helv 12 Tf 0 g) /IC [0 1 0] >>"}));
  // /IC fills the interior green even where there is no text, and the fill stops at the
  // rectangle's right edge, x 60.
  EXPECT_TRUE(Near(filled.At(30, 20), kGreen)) << Describe(filled.At(30, 20));
  EXPECT_TRUE(Near(filled.At(70, 20), kWhite)) << Describe(filled.At(70, 20));
}

TEST(AnnotationAppearanceTest, FreeTextOfAutomaticSizeShrinksToFit) {
  // Six words take two lines of three at size 12, too tall for 20 units; at the automatic
  // size they take two lines of four and two, which fit, with a gap between the lines where
  // size 12 has its first line.
  const std::string annotation =
      "<< /Type /Annot /Subtype /FreeText /Rect [10 10 90 30] /Contents (WW WW WW WW WW WW) ";
  const Rendering automatic(PageWithAnnotations({annotation + "/DA (/Helv 0 Tf 0 g) >>"}));
  const Rendering fixed(PageWithAnnotations({annotation + "/DA (/Helv 12 Tf 0 g) >>"}));
  // The automatic size leaves y 20..22 empty, between its two lines; size 12 has ink there from
  // its first line.
  EXPECT_GT(automatic.InkedIn(10, 10, 90, 19), 0);
  EXPECT_EQ(automatic.InkedIn(10, 20, 90, 22), 0);
  EXPECT_GT(fixed.InkedIn(10, 20, 90, 22), 0);
  // Fixed-size text is cut at the rectangle.
  EXPECT_EQ(fixed.Inked(), fixed.InkedIn(10, 10, 90, 30));
}

TEST(AnnotationAppearanceTest, FreeTextCalloutLineReachesTheAnnotatedPoint) {
  // The callout runs (10, 10) to (40, 40) to (40, 60), with a Square ending at its first point.
  // /RD sets where the text box lies in the rectangle.
  const Rendering rendering(PageWithAnnotations(
      {"<< /Type /Annot /Subtype /FreeText /IT /FreeTextCallout /Rect [0 0 100 100] "
       "/RD [40 60 0 0] /Contents (I) /DA (/Helv 12 Tf 0 g) /BS << /W 3 >> "
       "/CL [10 10 40 40 40 60] /LE /Square >>"}));
  // (25, 25) lies on the first segment and (40, 50) on the second, each under a width-3 stroke.
  EXPECT_TRUE(Near(rendering.At(25, 25), kBlack)) << Describe(rendering.At(25, 25));
  EXPECT_TRUE(Near(rendering.At(40, 50), kBlack)) << Describe(rendering.At(40, 50));
  // The square ending around the first point, filled.
  EXPECT_TRUE(Near(rendering.At(4, 14), kBlack)) << Describe(rendering.At(4, 14));
  EXPECT_TRUE(Near(rendering.At(70, 50), kWhite)) << Describe(rendering.At(70, 50));
  // The text "I" falls in the upper right area, x 40..100 and y 60..100. The callout leaves (70,
  // 50) white.
  EXPECT_GT(rendering.InkedIn(40, 60, 100, 100), 0);
}

TEST(AnnotationAppearanceTest, NoteIconsAreTwentyUnitsAtTheTopLeftWhateverTheirName) {
  // Every /Name, including one no icon is made for, gives the same 20-unit placement.
  for (const char* name :
       {"Comment", "Note", "Paragraph", "NewParagraph", "Help", "Key", "Insert", "Unknown"}) {
    SCOPED_TRACE(name);
    const Rendering rendering(PageWithAnnotations(
        {std::string("<< /Type /Annot /Subtype /Text /Rect [10 40 60 90] /Name /") + name +
         " >>"}));
    EXPECT_GT(rendering.Inked(), 40);
    // Rect [10 40 60 90] puts the icon at x 10..30 and y 70..90. More than 40 inked pixels shows
    // that something was drawn.
    EXPECT_EQ(rendering.Inked(), rendering.InkedIn(10, 70, 30, 90));
  }
}

TEST(AnnotationAppearanceTest, CaretAndStampDrawInsideTheirRectangles) {
  // The containment check uses the stamp's rectangle, 10..90 by 30..70, which also contains the
  // caret's rectangle, 30..70.
  for (const char* annotation :
       {"<< /Type /Annot /Subtype /Caret /Rect [30 30 70 70] /C [0 0 1] >>",
        "<< /Type /Annot /Subtype /Stamp /Rect [10 30 90 70] /Name /Approved >>"}) {
    SCOPED_TRACE(annotation);
    const Rendering rendering(PageWithAnnotations({annotation}));
    EXPECT_GT(rendering.Inked(), 50);
    EXPECT_EQ(rendering.Inked(), rendering.InkedIn(10, 30, 90, 70));
  }
}

TEST(AnnotationAppearanceTest, AppearanceStreamWinsOverBuiltAppearance) {
  testing_support::PdfBuilder builder =
      testing_support::PdfBuilder::WithPages({"/MediaBox [0 0 100 100] /Annots [10 0 R 12 0 R]"});
  builder.Object(10,
                 "<< /Type /Annot /Subtype /Square /Rect [0 50 100 100] /IC [1 0 0] "
                 "/AP << /N 11 0 R >> >>");
  // The stream's 10 by 10 BBox is scaled onto the 100 by 50 Rect, so the green square fills the
  // top half in place of the red /IC interior.
  builder.Stream(11, "/BBox [0 0 10 10]", "0 1 0 rg 0 0 10 10 re f");
  // A state dictionary without AS has no usable appearance: the square is built.
  builder.Object(12,
                 "<< /Type /Annot /Subtype /Square /Rect [0 0 100 50] /IC [0 0 1] "
                 "/AP << /N << /On 11 0 R >> >> >>");
  const Rendering rendering(builder.Build());
  EXPECT_TRUE(Near(rendering.At(50, 75), kGreen)) << Describe(rendering.At(50, 75));
  // The lower half shows the built blue interior, because state 11 is never selected.
  EXPECT_TRUE(Near(rendering.At(50, 25), kBlue)) << Describe(rendering.At(50, 25));
}

TEST(AnnotationAppearanceTest, HiddenAnnotationsAndRenderingWithoutAnnotationsDrawNothing) {
  // Each string is left open so that a flag value can be added after /F.
  const std::string square = "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /IC [0 0 1] /F ";
  // Flag 2 (Hidden) and flag 32 (NoView) each stop drawing.
  EXPECT_EQ(Rendering(PageWithAnnotations({square + "2 >>"})).Inked(), 0);
  EXPECT_EQ(Rendering(PageWithAnnotations({square + "32 >>"})).Inked(), 0);
  // Flag 4 (Print) alone is drawn, but only when the render flags include annotations, as the next
  // line checks.
  EXPECT_EQ(Rendering(PageWithAnnotations({square + "4 >>"}), 0).Inked(), 0);
  EXPECT_GT(Rendering(PageWithAnnotations({square + "4 >>"})).Inked(), 0);
}

TEST(AnnotationAppearanceTest, BadEntriesDrawNothing) {
  std::string many_strokes = "[";
  // Each element is one stroke, [10 10 90 90], giving 10001 strokes in all.
  for (int i = 0; i < 10001; ++i) many_strokes += "[10 10 90 90]";
  many_strokes += "]";
  // Each body has one defect: an odd vertex count, a name among numbers, too few vertices, a short
  // or huge /L, an empty or two-component colour, a bad or non-array /InkList, missing or short
  // /QuadPoints, a non-number in /Rect, or an unsupported subtype.
  const std::string cases[] = {
      "<< /Subtype /Polygon /Rect [0 0 100 100] /Vertices [10 10 90 10 50] /IC [0 0 1] >>",
      "<< /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [10 10 /X 90] /C [0 0 1] >>",
      "<< /Subtype /Polygon /Rect [0 0 100 100] /Vertices [10 10] /C [0 0 1] >>",
      "<< /Subtype /Line /Rect [0 0 100 100] /L [10 10 90] /C [0 0 0] >>",
      "<< /Subtype /Line /Rect [0 0 100 100] /L [10 10 90 1e30] /C [0 0 0] >>",
      "<< /Subtype /Line /Rect [0 0 100 100] /L [10 10 90 90] /C [] >>",
      "<< /Subtype /Ink /Rect [0 0 100 100] /InkList " + many_strokes + " /C [0 0 0] >>",
      "<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 10 90]] /C [0 0 0] >>",
      "<< /Subtype /Ink /Rect [0 0 100 100] /InkList 5 /C [0 0 0] >>",
      "<< /Subtype /Highlight /Rect [0 0 100 100] /C [1 1 0] >>",
      "<< /Subtype /Underline /Rect [0 0 100 100] /QuadPoints [0 0 1 1 2 2 3] /C [0 0 0] >>",
      "<< /Subtype /Square /Rect [20 20 80 (x)] /IC [0 0 1] >>",
      "<< /Subtype /Square /Rect [20 20 80 80] /IC [0 1] /C [] >>",
      "<< /Subtype /Circle /Rect [20 20 80 80] /C [] >>",
      "<< /Subtype /Caret /Rect [20 20 80 80] /C [] >>",
      "<< /Subtype /Highlight /Rect [0 0 100 100] /QuadPoints [0 0 1 1 2 2 3 3] /C [] >>",
      "<< /Subtype /Movie /Rect [20 20 80 80] /C [0 0 0] >>",
  };
  for (const std::string& annotation : cases) {
    // Only the first 120 characters are traced, since the body with 10001 strokes runs to about
    // 130,000 characters.
    SCOPED_TRACE(annotation.substr(0, 120));
    // Zero inked pixels also proves that the page itself rendered, since a failed load would read
    // as all black.
    EXPECT_EQ(Rendering(PageWithAnnotations({annotation})).Inked(), 0);
  }
}

}  // namespace
