// Images of encrypted documents whose filtered data ends early or runs on past the image
// render as they do unencrypted: the decoder stops reading the moment it has every row, and
// an image that ends inside its last row keeps what arrived, with AES and RC4 alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

std::string ImagePage(int height, bool predicted, const std::string& data) {
  const std::string parms =
      predicted ? " /DecodeParms << /Predictor 15 /Columns " + std::to_string(kWidth) + " >>" : "";
  return testing_support::PdfBuilder::WithPages(
             {"/MediaBox [0 0 64 64] /Contents 10 0 R /Resources << /XObject << /Im 11 0 R >> >>"})
      .Stream(10, "", "q 64 0 0 64 0 0 cm /Im Do Q")
      .Stream(11,
              "/Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
                  std::to_string(height) +
                  " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode" + parms,
              data)
      .Build();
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

TEST(EncryptedImageTest, ImagesThatEndEarlyOrRunOnRenderAsUnencrypted) {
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
  const std::vector<std::vector<std::string>> encryptions = {
      {"", "owner", "128", "--use-aes=y"},
      {"", "owner", "256"},
      {"", "owner", "128", "--use-aes=n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = ImagePage(c.height, c.predicted, c.data);
    const DocumentProbe expected = Probe(plain);
    ASSERT_EQ(expected.page_count, 1);
    ASSERT_NE(expected.pages[0].pixels, 0u);
    for (const std::vector<std::string>& args : encryptions) {
      SCOPED_TRACE(args[2] + " " + args.back());
      const std::string encrypted = testing_support::QpdfEncrypt(plain, args);
      ASSERT_FALSE(encrypted.empty());
      EXPECT_TRUE(Probe(encrypted) == expected);
    }
  }
}

}  // namespace
