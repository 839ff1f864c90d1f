// Sub-pixel text (flag 0x02): per-channel coverage on bitmaps of formats 2 and 3 drawn
// straight onto the bitmap, grey coverage everywhere else, and unchanged grey output when
// the flag does not apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fpdf_engine.h"
#include "tests/support/pdf_builder.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 40;

const char kText[] = "BT /F1 11 Tf 2 6 Td (Hamburg) Tj ET";

// A 60 by 20 point page with Helvetica as /F1, a shading pattern /P1, a translucent state
// /GS1 and a transparency group /Fm1 that shows kText.
std::string Page(const std::string& content) {
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/MediaBox [0 0 60 20] /Contents 10 0 R /Resources << /Font << /F1 11 0 R >> "
       "/Pattern << /P1 12 0 R >> /ExtGState << /GS1 << /ca 0.6 >> >> "
       "/XObject << /Fm1 20 0 R >> >>"});
  builder.Stream(10, "", content);
  builder.Object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  builder.Object(12,
                 "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray "
                 "/Coords [0 0 60 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] "
                 "/C1 [0.5] /N 1 >> >> >>");
  builder.Stream(20,
                 "/Type /XObject /Subtype /Form /BBox [0 0 60 20] "
                 "/Group << /S /Transparency >> /Resources << /Font << /F1 11 0 R >> >>",
                 kText);
  return builder.Build();
}

// The page rendered over white into a bitmap of `format` with `flags`: the raw buffer.
std::vector<uint8_t> RenderRaw(const std::string& pdf, int format, int flags) {
  FPDF_InitLibrary();
  FPDF_DOCUMENT document = FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), "");
  EXPECT_NE(document, nullptr);
  if (!document) return {};
  FPDF_PAGE page = FPDF_LoadPage(document, 0);
  EXPECT_NE(page, nullptr);
  const int bpp = format == 1 ? 1 : format == 2 ? 3 : 4;
  const int stride = (kWidth * bpp + 3) / 4 * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kHeight, 0);
  FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(kWidth, kHeight, format, pixels.data(), stride);
  EXPECT_NE(bitmap, nullptr);
  if (bitmap && page) {
    FPDFBitmap_FillRect(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, page, 0, 0, kWidth, kHeight, 0, flags);
  }
  if (bitmap) FPDFBitmap_Destroy(bitmap);
  if (page) FPDF_ClosePage(page);
  FPDF_CloseDocument(document);
  return pixels;
}

// The same rendering as red, green, blue per pixel.
std::vector<uint8_t> RenderRgb(const std::string& pdf, int format, int flags) {
  const std::vector<uint8_t> raw = RenderRaw(pdf, format, flags);
  const int bpp = format == 1 ? 1 : format == 2 ? 3 : 4;
  const int stride = (kWidth * bpp + 3) / 4 * 4;
  const bool red_first = (flags & 0x10) != 0;
  std::vector<uint8_t> rgb;
  if (raw.empty()) return rgb;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &raw[static_cast<size_t>(y) * stride + x * bpp];
      if (bpp == 1) {
        rgb.insert(rgb.end(), {p[0], p[0], p[0]});
      } else if (red_first) {
        rgb.insert(rgb.end(), {p[0], p[1], p[2]});
      } else {
        rgb.insert(rgb.end(), {p[2], p[1], p[0]});
      }
    }
  }
  return rgb;
}

// Darkness summed over all channels.
long Ink(const std::vector<uint8_t>& rgb) {
  long sum = 0;
  for (uint8_t v : rgb) sum += 255 - v;
  return sum;
}

// Pixels whose channels differ by more than `spread`.
int Coloured(const std::vector<uint8_t>& rgb, int spread) {
  int count = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    const int low = std::min({rgb[i], rgb[i + 1], rgb[i + 2]});
    const int high = std::max({rgb[i], rgb[i + 1], rgb[i + 2]});
    count += high - low > spread;
  }
  return count;
}

TEST(LcdTextTest, ChannelsGetTheirOwnCoverageOnFormatsTwoAndThree) {
  const std::string pdf = Page(kText);
  for (int format : {2, 3}) {
    SCOPED_TRACE(format);
    const std::vector<uint8_t> grey = RenderRgb(pdf, format, 0);
    const std::vector<uint8_t> lcd = RenderRgb(pdf, format, 0x02);
    EXPECT_EQ(Coloured(grey, 0), 0);
    EXPECT_GT(Coloured(lcd, 48), 20);
    EXPECT_NEAR(Ink(lcd), Ink(grey), Ink(grey) / 10);
    // The red-first byte order moves bytes, not sub-pixels: the same colours come out.
    EXPECT_EQ(RenderRgb(pdf, format, 0x12), lcd);
    // Sub-pixels run red, green, blue from left to right: at the left edge of the ink the
    // blue sub-pixel, nearest the glyph, is the darkest; at the right edge, red.
    int left_edges = 0, right_edges = 0;
    for (int y = 0; y < kHeight; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = &lcd[(static_cast<size_t>(y) * kWidth + x) * 3];
        if (std::min({p[0], p[1], p[2]}) < 200) {
          if (first < 0) first = x;
          last = x;
        }
      }
      if (first < 0) continue;
      const uint8_t* l = &lcd[(static_cast<size_t>(y) * kWidth + first) * 3];
      const uint8_t* r = &lcd[(static_cast<size_t>(y) * kWidth + last) * 3];
      left_edges += l[2] < l[0] ? 1 : -1;
      right_edges += r[0] < r[2] ? 1 : -1;
    }
    EXPECT_GT(left_edges, 0);
    EXPECT_GT(right_edges, 0);
  }
}

// Where sub-pixel text does not apply the output is exactly that of the flag's absence.
TEST(LcdTextTest, GreyOutputUnchangedWhereTheFlagDoesNotApply) {
  const std::string pdf = Page(kText);
  const struct {
    const char* name;
    int format;
    int with_flag;
    int without_flag;
  } kCases[] = {
      {"grey bitmap", 1, 0x02, 0},
      {"BGRA bitmap", 4, 0x02, 0},
      {"BGR without text anti-aliasing", 2, 0x1002, 0x1000},
      {"BGRx without text anti-aliasing", 3, 0x1002, 0x1000},
      {"BGR in grayscale", 2, 0x0A, 0x08},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> with = RenderRaw(pdf, c.format, c.with_flag);
    EXPECT_EQ(with, RenderRaw(pdf, c.format, c.without_flag));
    EXPECT_GT(Ink(RenderRgb(pdf, c.format, c.with_flag)), 0);
  }
}

// Text drawn into a transparency group, through a clip mode, stroked, or filled with a
// pattern keeps grey coverage: its pixels stay neutral.
TEST(LcdTextTest, GroupsClipModesStrokesAndPatternsKeepGreyCoverage) {
  const struct {
    const char* name;
    std::string content;
  } kCases[] = {
      {"transparency group", "/GS1 gs /Fm1 Do"},
      {"fill and clip", "BT 4 Tr /F1 11 Tf 2 6 Td (Hamburg) Tj ET"},
      {"stroke", "BT 1 Tr 0.3 w /F1 11 Tf 2 6 Td (Hamburg) Tj ET"},
      {"pattern fill", "/Pattern cs /P1 scn BT /F1 11 Tf 2 6 Td (Hamburg) Tj ET"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = Page(c.content);
    for (int format : {2, 3}) {
      const std::vector<uint8_t> rgb = RenderRgb(pdf, format, 0x02);
      EXPECT_GT(Ink(rgb), 0);
      EXPECT_EQ(Coloured(rgb, 1), 0) << format;
    }
  }
}

}  // namespace
