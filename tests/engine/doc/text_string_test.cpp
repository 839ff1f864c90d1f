// Text string decoding: byte order marks and the PDFDocEncoding table.
#include "engine/doc/text_string.h"

#include <gtest/gtest.h>

namespace engine::doc {
namespace {

// Tab, line feed and ASCII map to themselves. 0x18 to 0x1F and 0x80 to 0xA0 map to their own
// symbols, for example 0xA0 to the euro sign. From 0xA1 up, bytes map as Latin-1.
TEST(TextStringTest, PdfDocEncodingTable) {
  const struct {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {
      {0x09, 0x0009}, {0x0A, 0x000A}, {0x18, 0x02D8}, {0x19, 0x02C7}, {0x1A, 0x02C6},
      {0x1B, 0x02D9}, {0x1C, 0x02DD}, {0x1D, 0x02DB}, {0x1E, 0x02DA}, {0x1F, 0x02DC},
      {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x80, 0x2022}, {0x81, 0x2020},
      {0x82, 0x2021}, {0x83, 0x2026}, {0x84, 0x2014}, {0x85, 0x2013}, {0x86, 0x0192},
      {0x87, 0x2044}, {0x88, 0x2039}, {0x89, 0x203A}, {0x8A, 0x2212}, {0x8B, 0x2030},
      {0x8C, 0x201E}, {0x8D, 0x201C}, {0x8E, 0x201D}, {0x8F, 0x2018}, {0x90, 0x2019},
      {0x91, 0x201A}, {0x92, 0x2122}, {0x93, 0xFB01}, {0x94, 0xFB02}, {0x95, 0x0141},
      {0x96, 0x0152}, {0x97, 0x0160}, {0x98, 0x0178}, {0x99, 0x017D}, {0x9A, 0x0131},
      {0x9B, 0x0142}, {0x9C, 0x0153}, {0x9D, 0x0161}, {0x9E, 0x017E}, {0xA0, 0x20AC},
      {0xA1, 0x00A1}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    // On a mismatch, the failing byte is printed in hex.
    EXPECT_EQ(PdfDocEncodingToUnicode(c.byte), c.unicode) << std::hex << int{c.byte};
  }
}

// FE FF selects UTF-16BE and FF FE selects UTF-16LE, and surrogate pairs join into one code point.
// Anything else is PDFDocEncoding. An odd trailing byte is dropped. A lone FE is not a mark and
// decodes as U+00FE.
TEST(TextStringTest, DecodesByByteOrderMark) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"PDFDocEncoding", "Caf\xE9 \x80", u"Caf\u00e9 \u2022"},
      {"UTF-16BE", std::string("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00", 8), u"A\U0001F600"},
      {"UTF-16LE", std::string("\xFF\xFE\x41\x00\x3D\xD8\x00\xDE", 8), u"A\U0001F600"},
      {"odd trailing byte", std::string("\xFE\xFF\x00\x41\x00", 5), u"A"},
      {"mark only", "\xFE\xFF", u""},
      {"one byte of a mark", "\xFE", u"\u00fe"},
      {"empty", "", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextString(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace engine::doc
