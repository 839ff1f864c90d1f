// Text string decoding and the PDFDocEncoding table (ISO 32000-2, Annex D.2).
#include "engine/doc/text_string.h"

namespace engine::doc {

namespace {

// 0x18 to 0x1F: spacing diacritics.
constexpr char16_t kDiacritics[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                     0x02DD, 0x02DB, 0x02DA, 0x02DC};

// 0x80 to 0xA0; 0x9F is undefined.
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC};

}  // namespace

char16_t PdfDocEncodingToUnicode(unsigned char byte) {
  if (byte >= 0x18 && byte <= 0x1F) return kDiacritics[byte - 0x18];
  if (byte >= 0x80 && byte <= 0xA0) return kHigh[byte - 0x80];
  // ASCII below, Latin-1 above; 0x7F and 0xAD are undefined and map to themselves.
  return byte;
}

std::u16string DecodeTextString(const std::string& bytes) {
  std::u16string text;
  const size_t size = bytes.size();
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (size >= 2 && ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE))) {
    const bool big_endian = at(0) == 0xFE;
    text.reserve((size - 2) / 2);
    for (size_t i = 2; i + 1 < size; i += 2) {
      const unsigned hi = big_endian ? at(i) : at(i + 1);
      const unsigned lo = big_endian ? at(i + 1) : at(i);
      text += static_cast<char16_t>((hi << 8) | lo);
    }
    return text;
  }
  text.reserve(size);
  for (size_t i = 0; i < size; ++i) text += PdfDocEncodingToUnicode(at(i));
  return text;
}

}  // namespace engine::doc
