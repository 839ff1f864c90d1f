// Names read from Type 1 clear text: the plain forms, what must not be taken for them, and
// agreement with FreeType on every installed Type 1 font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <optional>
#include <string>

#include "engine/font/type1_header.h"
#include "tests/engine/font/font_fixture.h"

namespace engine::font {
namespace {

// A clear-text header in the "%!PS-AdobeFont-1.0: name version" form shared by most cases.
const char kHeader[] = "%!PS-AdobeFont-1.0: Foo-Bold 001.000\n";

// Wraps clear text as a PFB ASCII segment: marker 0x80, type 1, then the length as four
// little-endian bytes. It is followed by the marker that opens a binary segment, with no length
// after it.
std::string Pfb(const std::string& clear_text) {
  const size_t n = clear_text.size();
  std::string out = {'\x80',
                     '\x01',
                     static_cast<char>(n & 0xFF),
                     static_cast<char>(n >> 8 & 0xFF),
                     static_cast<char>(n >> 16 & 0xFF),
                     static_cast<char>(n >> 24)};
  // Truncating this output (as the 20-byte case does) leaves a segment whose declared length
  // exceeds the bytes present.
  return out + clear_text + "\x80\x02";
}

TEST(Type1HeaderTest, ReadsPlainNames) {
  const struct {
    const char* label;
    std::string data;
    const char* font_name;  // null: nothing read
    const char* family;
  } kCases[] = {
      {"font info",
       std::string(kHeader) + "/FontInfo 2 dict dup begin /FullName (Foo Bold) readonly def\n"
                              "/FamilyName (Foo Sans) readonly def end readonly def\n"
                              "/FontName /Foo-Bold def currentfile eexec \x01\x02",
       "Foo-Bold", "Foo Sans"},
      {"no family", std::string(kHeader) + "/FontName /Foo-Bold def\ncurrentfile eexec", "Foo-Bold",
       "Foo-Bold"},
      {"FontType1 header", "%!FontType1-1.0: X\n/FontName /X def currentfile eexec", "X", "X"},
      {"pfb", Pfb(std::string(kHeader) + "/FamilyName (Foo) def /FontName /Foo-Bold def\n"),
       "Foo-Bold", "Foo"},
      {"later entries win",
       std::string(kHeader) + "/FontName /First def /FontName /Second def currentfile eexec",
       "Second", "Second"},
      {"keys inside comments, strings, hex strings and procedures",
       std::string(kHeader) +
           "% /FontName /Comment def\n/Notice (a (nested) /FontName /String) def\n"
           "/Hex <2F466F6E744E616D65> def /P { /FontName /Proc def (}) } def\n"
           "/FontName /Real def currentfile eexec",
       "Real", "Real"},
      {"no end of clear text", std::string(kHeader) + "/FontName /Foo-Bold def", nullptr, nullptr},
      {"pfb segment longer than the data", Pfb(kHeader).substr(0, 20), nullptr, nullptr},
      {"font name as a string", std::string(kHeader) + "/FontName (Foo) def currentfile eexec",
       nullptr, nullptr},
      {"family with an escape",
       std::string(kHeader) + "/FamilyName (Foo\\040Sans) def /FontName /Foo def currentfile eexec",
       nullptr, nullptr},
      {"no font name", std::string(kHeader) + "/FamilyName (Foo) def currentfile eexec", nullptr,
       nullptr},
      {"not a Type 1 program", "OTTO\x00\x0A/FontName /Foo def eexec", nullptr, nullptr},
      {"unterminated string", std::string(kHeader) + "/Notice (open /FontName /Foo def eexec",
       nullptr, nullptr},
  };
  // A null font_name means ReadType1Names must return nothing, whatever the family field holds.
  for (const auto& c : kCases) {
    const std::optional<Type1Names> names = ReadType1Names(c.data);
    if (!c.font_name) {
      EXPECT_FALSE(names) << c.label;
      continue;
    }
    // ASSERT stops this test at the first case that unexpectedly reads nothing, so that names is
    // never dereferenced empty.
    ASSERT_TRUE(names) << c.label;
    EXPECT_EQ(names->font_name, c.font_name) << c.label;
    EXPECT_EQ(names->family, c.family) << c.label;
  }
}

// Whatever is read must be what FreeType reports once it opens the file.
TEST(Type1HeaderTest, AgreesWithFreeTypeOnInstalledFonts) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int checked = 0;
  std::error_code ec;
  // With the error_code overload, a folder that is absent or unreadable yields no entries instead
  // of throwing.
  for (const char* folder : {kUrwType1, "/usr/share/fonts/X11/Type1/"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string path = entry.path().string();
      const std::optional<Type1Names> names = ReadType1NamesFromFile(path);
      // Only files the reader accepts are compared, and each of these must also open in FreeType.
      if (!names) continue;
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
      const char* postscript = FT_Get_Postscript_Name(face);
      // A null PostScript name or family from FreeType is compared as the empty string.
      EXPECT_EQ(names->font_name, postscript ? postscript : "") << path;
      EXPECT_EQ(names->family, face->family_name ? face->family_name : "") << path;
      FT_Done_Face(face);
      ++checked;
    }
  }
  FT_Done_FreeType(library);
  // Requires at least one font to have been compared, so that empty font folders fail the test.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace engine::font
