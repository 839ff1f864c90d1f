// Default colour spaces through the host interface: DefaultGray, DefaultRGB and DefaultCMYK
// in a page's resources change how device colours, images, inline images and shadings
// paint; unusable or self-referencing defaults leave the device space in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;

// A CalRGB space whose A and C primaries are sRGB's blue and red: 1 0 0 paints blue.
constexpr char kSwappedCalRgb[] =
    "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Matrix [0.1805 0.0722 0.9505 0.3576 0.7152 "
    "0.1192 0.4124 0.2126 0.0193] >>]";

// Renders a 10 by 10 point page with `content` under resources whose ColorSpace dictionary
// holds `color_spaces`, and returns the BGRA pixel at its centre. Objects 10 on are added
// from `objects`: a stream's dictionary entries (without << >>) and data are split at
// "\nstream\n".
std::vector<int> CentrePixel(const std::string& color_spaces, const std::string& content,
                             const std::string& other_resources = "",
                             const std::vector<std::string>& objects = {}) {
  PdfBuilder builder =
      PdfBuilder::WithPages({"/MediaBox [0 0 10 10] /Contents 4 0 R /Resources << /ColorSpace << " +
                             color_spaces + " >> " + other_resources + " >>"});
  builder.Stream(4, "", content);
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string& body = objects[i];
    const size_t split = body.find("\nstream\n");
    const int number = static_cast<int>(10 + i);
    if (split == std::string::npos) {
      builder.Object(number, body);
    } else {
      builder.Stream(number, body.substr(0, split), body.substr(split + 8));
    }
  }
  const std::string data = builder.Build();
  unsigned long error = 0;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(data.data(), static_cast<int>(data.size()), nullptr, &error);
  EXPECT_NE(document, nullptr);
  if (!document) return {};
  FPDF_PAGE page = PDFium_LoadPage(document, 0);
  EXPECT_NE(page, nullptr);
  std::vector<uint8_t> memory(10 * 10 * 4, 0);
  if (page) {
    FPDF_BITMAP bitmap = PDFium_CreateBitmap(10, 10, 4, memory.data(), 40);
    PDFium_RenderPageBitmap(bitmap, page, 0, 0, 10, 10, 0, 0);
    PDFium_DestroyBitmap(bitmap);
    PDFium_ClosePage(page);
  }
  PDFium_CloseDocument(document);
  const uint8_t* centre = &memory[(5 * 10 + 5) * 4];
  return {centre[0], centre[1], centre[2], centre[3]};
}

void ExpectBgr(const std::vector<int>& pixel, int b, int g, int r, int tolerance) {
  ASSERT_EQ(pixel.size(), 4u);
  EXPECT_NEAR(pixel[0], b, tolerance);
  EXPECT_NEAR(pixel[1], g, tolerance);
  EXPECT_NEAR(pixel[2], r, tolerance);
  EXPECT_EQ(pixel[3], 255);
}

class DefaultColorSpaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PDFium_InitLibrary(); }
};

TEST_F(DefaultColorSpaceTest, DefaultRgbAppliesToEveryWayOfPaintingDeviceRgb) {
  const std::string defaults = std::string("/DefaultRGB ") + kSwappedCalRgb;
  struct Case {
    const char* name;
    std::string content;
    std::string resources;
    std::vector<std::string> objects;
  };
  const Case cases[] = {
      {"rg", "1 0 0 rg 0 0 10 10 re f", "", {}},
      {"RG", "1 0 0 RG 20 w 0 5 m 10 5 l S", "", {}},
      {"cs by name", "/DeviceRGB cs 1 0 0 sc 0 0 10 10 re f", "", {}},
      {"cs through a named resource", "/CS0 cs 1 0 0 scn 0 0 10 10 re f", "", {}},
      {"image",
       "10 0 0 10 0 0 cm /Im0 Do",
       "/XObject << /Im0 10 0 R >>",
       {"/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /ASCIIHexDecode\nstream\nff0000>"}},
      {"inline image",
       "10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /RGB /BPC 8 /F /AHx ID ff0000> EI",
       "",
       {}},
      {"shading",
       "/Sh0 sh",
       "/Shading << /Sh0 10 0 R >>",
       {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 10 0] /Function << "
        "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >> >>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the default the colour is red; with it, blue.
    ExpectBgr(CentrePixel("/CS0 /DeviceRGB", c.content, c.resources, c.objects), 0, 0, 255, 2);
    ExpectBgr(CentrePixel(defaults + " /CS0 /DeviceRGB", c.content, c.resources, c.objects), 255, 0,
              0, 40);
  }
}

TEST_F(DefaultColorSpaceTest, DefaultGrayAndDefaultCmyk) {
  // A linear CalGray: 0.5 is half the light, lighter than DeviceGray's 0.5.
  ExpectBgr(CentrePixel("", "0.5 g 0 0 10 10 re f"), 128, 128, 128, 1);
  ExpectBgr(CentrePixel("/DefaultGray [/CalGray << /WhitePoint [0.9505 1 1.089] >>]",
                        "0.5 g 0 0 10 10 re f"),
            188, 188, 188, 3);
  // A DefaultCMYK that is a four-colorant DeviceN painting everything green.
  ExpectBgr(CentrePixel("/DefaultCMYK [/DeviceN [/C /M /Y /K] /DeviceRGB 10 0 R]",
                        "0 0 0 1 k 0 0 10 10 re f", "",
                        {"/FunctionType 4 /Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1]"
                         "\nstream\n{pop pop pop pop 0 1 0}"}),
            0, 255, 0, 1);
}

TEST_F(DefaultColorSpaceTest, FormsUseTheDefaultsOfTheirOwnResources) {
  const std::string defaults = std::string("/DefaultRGB ") + kSwappedCalRgb;
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10] ";
  // A form without resources paints with the page's; one with its own, with those.
  ExpectBgr(CentrePixel(defaults, "/Fm0 Do", "/XObject << /Fm0 10 0 R >>",
                        {form + "\nstream\n1 0 0 rg 0 0 10 10 re f"}),
            255, 0, 0, 40);
  ExpectBgr(CentrePixel(defaults, "/Fm0 Do", "/XObject << /Fm0 10 0 R >>",
                        {form + "/Resources << >>\nstream\n1 0 0 rg 0 0 10 10 re f"}),
            0, 0, 255, 2);
}

TEST_F(DefaultColorSpaceTest, UnusableOrSelfReferencingDefaultsKeepTheDeviceSpace) {
  const char* cases[] = {
      // Wrong component counts.
      "/DefaultRGB [/CalGray << /WhitePoint [0.9505 1 1.089] >>]",
      "/DefaultRGB /DeviceCMYK",
      // Not colour spaces that may stand in for another.
      "/DefaultRGB /Pattern",
      "/DefaultRGB [/Indexed /DeviceRGB 0 <ff0000>]",
      "/DefaultRGB 42",
      // Defaults that name themselves, directly or through their own alternate.
      "/DefaultRGB /DeviceRGB",
      "/DefaultRGB /DefaultRGB",
      "/DefaultRGB /Other /Other /DefaultRGB",
      "/DefaultRGB [/ICCBased 10 0 R]",
  };
  for (const char* defaults : cases) {
    SCOPED_TRACE(defaults);
    ExpectBgr(CentrePixel(defaults, "1 0 0 rg 0 0 10 10 re f", "",
                          {"/N 3 /Alternate /DeviceRGB\nstream\nnot a profile"}),
              0, 0, 255, 2);
  }
}

}  // namespace
