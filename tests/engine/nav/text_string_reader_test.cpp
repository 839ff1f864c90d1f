// Text strings as code points and UTF-8 output, for every encoding a string may use.
#include "engine/nav/text_string_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::nav {
namespace {

QPDFObjectHandle Bytes(const std::string& bytes) { return QPDFObjectHandle::newString(bytes); }

// Without a byte-order mark, bytes are read as PDFDocEncoding, where 0x80 is a bullet, 0xA0 the
// euro sign and 0xE9 é. FE FF and FF FE select big- and little-endian UTF-16. An unpaired
// surrogate is kept as its own code point, a trailing odd byte is dropped, and a mark alone gives
// an empty string.
TEST(TextStringReaderTest, DecodesEveryEncoding) {
  const struct {
    const char* name;
    std::string bytes;
    std::u32string text;
  } cases[] = {
      {"PDFDocEncoding", "A\x80\xA0\xE9", U"A\u2022\u20AC\u00E9"},
      {"UTF-16BE", std::string("\xFE\xFF\x00\x41\x20\xAC", 6), U"A\u20AC"},
      {"UTF-16LE", std::string("\xFF\xFE\x41\x00\xAC\x20", 6), U"A\u20AC"},
      {"surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00\x00\x41", 8), U"\U0001F600A"},
      {"lone high surrogate", std::string("\xFE\xFF\xD8\x3D\x00\x41", 6),
       U"\xD83D"
       U"A"},
      {"lone low surrogate", std::string("\xFE\xFF\xDE\x00", 4), U"\xDE00"},
      {"odd trailing byte", std::string("\xFE\xFF\x00\x41\x00", 5), U"A"},
      {"byte order mark only", "\xFE\xFF", U""},
      {"empty", "", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadTextString(Bytes(c.bytes)), c.text);
  }
  // Objects that are not strings read as empty text.
  EXPECT_EQ(ReadTextString(QPDFObjectHandle::newInteger(42)), U"");
  EXPECT_EQ(ReadTextString(QPDFObjectHandle::newName("/Title")), U"");
}

TEST(TextStringReaderTest, ByteStringsTakeEachByteAsItsCode) {
  // No byte-order mark is looked for: FE FF 00 41 gives four code points, including a NUL.
  EXPECT_EQ(ReadByteString(Bytes("a\x80\xFF")), U"a\u0080\u00FF");
  EXPECT_EQ(ReadByteString(Bytes(std::string("\xFE\xFF\x00\x41", 4))),
            std::u32string(U"\u00FE\u00FF") + U'\0' + U"A");
  EXPECT_EQ(ReadByteString(QPDFObjectHandle::newNull()), U"");
}

TEST(TextStringReaderTest, EncodesUtf8) {
  // Code points that UTF-8 cannot carry, a lone surrogate or anything above 0x10FFFF, become
  // U+FFFD (EF BF BD).
  EXPECT_EQ(EncodeUtf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeUtf8(U"\xD83D"), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(U""), "");
}

}  // namespace
}  // namespace engine::nav
