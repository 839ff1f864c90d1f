// Streams of encrypted documents whose filtered data ends early or runs on past what is read
// of them render as they do unencrypted, with AES and RC4 alike: an image's decoder stops
// reading the moment it has every row, an image that ends inside its last row keeps what
// arrived, and a colour lookup table is cut at its size, also when its last bytes arrive only
// as the transfer finishes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PDFium.h"
#include "tests/host/document_probe.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::DocumentProbe;
using testing_support::DocumentSource;

constexpr int kWidth = 64;

// `rows` rows of grey samples, each led by the PNG Up predictor's tag when `predicted`.
std::string Samples(int rows, bool predicted) {
  std::string samples;
  for (int y = 0; y < rows; ++y) {
    if (predicted) samples += '\x02';
    for (int x = 0; x < kWidth; ++x) samples += static_cast<char>((x * 5 + y * 17) & 0xFF);
  }
  return samples;
}

// A zlib stream holding `data` in one stored block, with its checksum, less its last `cut`
// bytes.
std::string StoredZlib(const std::string& data, size_t cut) {
  const auto length = static_cast<uint16_t>(data.size());
  std::string out = "\x78\x01\x01";
  for (uint16_t half : {length, static_cast<uint16_t>(~length)}) {
    out += static_cast<char>(half & 0xFF);
    out += static_cast<char>(half >> 8);
  }
  out += data;
  uint32_t a = 1;
  uint32_t b = 0;
  for (unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t checksum = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(checksum >> shift & 0xFF);
  out.resize(out.size() - cut);
  return out;
}

// One page covered by an 8-bit image of the given dictionary entries and data, with `streams`
// (dictionary entries and data) as objects 12 on.
std::string ImagePage(const std::string& image_entries, const std::string& data,
                      const std::vector<std::pair<std::string, std::string>>& streams = {}) {
  testing_support::PdfBuilder builder = testing_support::PdfBuilder::WithPages(
      {"/MediaBox [0 0 64 64] /Contents 10 0 R /Resources << /XObject << /Im 11 0 R >> >>"});
  builder.Stream(10, "", "q 64 0 0 64 0 0 cm /Im Do Q")
      .Stream(11, "/Type /XObject /Subtype /Image /BitsPerComponent 8 " + image_entries, data);
  int number = 12;
  for (const auto& [entries, stream_data] : streams) builder.Stream(number++, entries, stream_data);
  return builder.Build();
}

std::string GreyImagePage(int height, bool predicted, const std::string& data) {
  const std::string parms =
      predicted ? " /DecodeParms << /Predictor 15 /Columns " + std::to_string(kWidth) + " >>" : "";
  return ImagePage("/Width " + std::to_string(kWidth) + " /Height " + std::to_string(height) +
                       " /ColorSpace /DeviceGray /Filter /FlateDecode" + parms,
                   data);
}

DocumentProbe Probe(const std::string& pdf) {
  const DocumentSource source{"", pdf, ""};
  FPDF_DOCUMENT document =
      testing_support::OpenDocument(source, testing_support::OpenMode::kMemory, nullptr);
  if (!document) return DocumentProbe();
  DocumentProbe probe = testing_support::ProbeDocument(document, 1, {1.0, 64});
  PDFium_CloseDocument(document);
  return probe;
}

// Encrypts `plain` with AES-128, AES-256 and RC4 and expects each to probe as it does.
void ExpectSameEncrypted(const std::string& plain) {
  const DocumentProbe expected = Probe(plain);
  ASSERT_EQ(expected.page_count, 1);
  ASSERT_NE(expected.pages[0].pixels, 0u);
  const std::vector<std::vector<std::string>> encryptions = {
      {"", "owner", "128", "--use-aes=y"},
      {"", "owner", "256"},
      {"", "owner", "128", "--use-aes=n"},
  };
  for (const std::vector<std::string>& args : encryptions) {
    SCOPED_TRACE(args[2] + " " + args.back());
    const std::string encrypted = testing_support::QpdfEncrypt(plain, args);
    ASSERT_FALSE(encrypted.empty());
    EXPECT_TRUE(Probe(encrypted) == expected);
  }
}

TEST(EncryptedStreamTest, ImagesThatEndEarlyOrRunOnRenderAsUnencrypted) {
  PDFium_InitLibrary();
  struct Case {
    const char* name;
    int height;
    bool predicted;
    std::string data;
  };
  const Case cases[] = {
      {"ends inside its last predicted row", 4, true, StoredZlib(Samples(4, true), 8)},
      {"ends inside its last row", 4, false, StoredZlib(Samples(4, false), 8)},
      {"runs on past its predicted rows", 4, true, StoredZlib(Samples(6, true), 0)},
      {"runs on past its rows, stream cut", 4, false, StoredZlib(Samples(6, false), 20)},
      {"exactly its rows", 4, true, StoredZlib(Samples(4, true), 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameEncrypted(GreyImagePage(c.height, c.predicted, c.data));
  }
}

TEST(EncryptedStreamTest, LookupTableWhoseLastBytesCompleteAtTheEnd) {
  PDFium_InitLibrary();
  // Four colours (12 bytes) in predicted rows of 6: the second row is cut, so the predictor
  // hands it over only as the transfer finishes, and it fills the table.
  const std::string rows =
      std::string("\0\xFF\0\0\0\0\xFF", 7) + std::string("\0\0\xFF\0\x09\x09\x09", 7);
  ExpectSameEncrypted(ImagePage(
      "/Width 4 /Height 1 /ColorSpace [/Indexed /DeviceRGB 3 12 0 R]", std::string("\0\1\2\3", 4),
      {{"/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 6 >>", StoredZlib(rows, 8)}}));
}

}  // namespace
