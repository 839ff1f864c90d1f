// Capped stream reads give the same bytes and flags in encrypted documents as in plain ones,
// whatever the filters, their parameters, the cap and the damage.
#include "engine/doc/capped_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document_loader.h"
#include "engine/doc/memory_source.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"
#include "tests/support/zlib_data.h"

namespace engine::doc {
namespace {

using testing_support::Deflate;
using testing_support::PdfBuilder;

struct Case {
  const char* name;
  std::string entries;
  std::string data;
  size_t limit;
  qpdf_stream_decode_level_e level;
};

// Encodes each byte as two uppercase hex digits, high nibble first (byte 0x3A gives "3A"), and
// ends with ">", the end-of-data marker ASCIIHexDecode reads; no opening "<" is written because
// the digits are the whole stream data.
std::string Hex(const std::string& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + ">";
}

// Rows of four bytes, each led by the PNG Up predictor's tag.
std::string UpPredicted() {
  std::string rows;
  // Eight rows of tag 2 plus four bytes make 40 encoded bytes; with /Columns 4 each row decodes to
  // four bytes, so the decoded stream is 32 bytes, the size checked for expected[3].
  for (int y = 0; y < 8; ++y) rows += std::string("\x02\x01\x02\x03\x04", 5);
  return rows;
}

// Reads every case's stream from `pdf` (listed in the catalog's /Cases array).
std::vector<CappedData> ReadAll(const std::string& pdf, const std::vector<Case>& cases) {
  // The empty password opens every encrypted form below, since each encryption uses an empty user
  // password. A document that fails to load gives an empty vector, which the callers' size
  // assertions catch.
  LoadResult loaded = LoadDocument(std::make_shared<MemorySource>(pdf.data(), pdf.size()), "");
  std::vector<CappedData> out;
  if (!loaded.document) return out;
  // Case i is found by its position in /Cases, which the test fills with objects 30 + i in the
  // same order.
  QPDFObjectHandle list = loaded.document->qpdf().getRoot().getKey("/Cases");
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each read uses its own case's cap and decode level, so one document covers every
    // combination.
    out.push_back(
        ReadCapped(list.getArrayItem(static_cast<int>(i)), cases[i].limit, cases[i].level));
  }
  return out;
}

TEST(CappedReadTest, EncryptedStreamsReadAsPlainOnes) {
  const std::string text(3000, 'x');
  std::string noise;
  // A linear congruential step picks digits from the first eight of "0123456789" using bits 16 to
  // 18 of the state. The result is 20000 repeatable bytes, and half of their deflated form still
  // decodes to more than 1000 bytes, as checked below.
  for (uint32_t x = 1; noise.size() < 20000; x = x * 1103515245 + 12345) {
    noise += "0123456789"[x >> 16 & 7];
  }
  std::string truncated = Deflate(noise);
  // Halving the compressed bytes damages the stream; the read is expected to keep the prefix it
  // could decode.
  truncated.resize(truncated.size() / 2);
  // The expectations below index this vector, so the order of the cases matters. The bomb case
  // inflates 64 MiB of zeros against a 4096-byte cap. The indirect /Columns refers to object 20,
  // which holds 4. RunLengthDecode is expected to stay undecoded at the generalized level.
  const std::vector<Case> cases = {
      {"fits", "/Filter /FlateDecode", Deflate(text), 1 << 20, qpdf_dl_generalized},
      {"cut at the cap", "/Filter /FlateDecode", Deflate(text), 1000, qpdf_dl_generalized},
      {"inflates far past the cap", "/Filter /FlateDecode",
       testing_support::ZeroBomb(size_t{64} << 20), 4096, qpdf_dl_specialized},
      {"predictor with an indirect parameter",
       "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 20 0 R >>",
       Deflate(UpPredicted()), 1 << 20, qpdf_dl_generalized},
      {"two filters with a parameter array",
       "/Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 4 >>]",
       Hex(Deflate(UpPredicted())), 1 << 20, qpdf_dl_generalized},
      {"damaged data", "/Filter /FlateDecode", truncated, 1 << 20, qpdf_dl_generalized},
      {"unknown filter", "/Filter /NoSuchDecode", "abc", 1 << 20, qpdf_dl_generalized},
      {"filter not a name", "/Filter 5", "abc", 1 << 20, qpdf_dl_generalized},
      {"no filter", "", text, 100, qpdf_dl_generalized},
      {"filter left encoded at this level", "/Filter /RunLengthDecode",
       "\x02"
       "abc\x80",
       1 << 20, qpdf_dl_generalized},
  };
  PdfBuilder builder;
  std::string list;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Object numbers start at 30 so they stay clear of the catalog (1), the page tree (2) and the
    // parameter object (20).
    builder.Stream(30 + static_cast<int>(i), cases[i].entries, cases[i].data);
    list += std::to_string(30 + i) + " 0 R ";
  }
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Cases [" + list + "] >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(20, "4");
  const std::string plain = builder.Build();
  // The plain reads are the reference; every encrypted read must match them field by field.
  const std::vector<CappedData> expected = ReadAll(plain, cases);
  ASSERT_EQ(expected.size(), cases.size());

  // What the plain reads give, where it is worth stating.
  EXPECT_EQ(expected[0].bytes, text);
  EXPECT_TRUE(expected[0].complete && expected[0].filtered && !expected[0].overflowed);
  EXPECT_EQ(expected[1].bytes, text.substr(0, 1000));
  // Here both complete and overflowed are expected: the data decoded fully, but the output passed
  // the 1000-byte cap, so only the first 1000 bytes are kept.
  EXPECT_TRUE(expected[1].complete && expected[1].filtered && expected[1].overflowed);
  EXPECT_EQ(expected[2].bytes, std::string(4096, '\0'));
  EXPECT_TRUE(expected[2].filtered && expected[2].overflowed);
  EXPECT_EQ(expected[3].bytes.size(), 32u);
  EXPECT_EQ(expected[4].bytes, expected[3].bytes);
  // Damaged data still yields more than 1000 bytes, and they are exactly a prefix of the noise.
  EXPECT_GT(expected[5].bytes.size(), 1000u);
  EXPECT_EQ(expected[5].bytes, noise.substr(0, expected[5].bytes.size()));
  // An unknown filter, a filter that is not a name, and a filter left encoded at this level all
  // return unfiltered data.
  EXPECT_FALSE(expected[6].filtered);
  EXPECT_FALSE(expected[7].filtered);
  EXPECT_FALSE(expected[9].filtered);

  // There are three encryptions (AES-128, AES-256 and RC4-128), each with an empty user password
  // so that ReadAll can open them. args[2] is the key length in bits.
  const std::vector<std::vector<std::string>> encryptions = {{"", "owner", "128", "--use-aes=y"},
                                                             {"", "owner", "256"},
                                                             {"", "owner", "128", "--use-aes=n"}};
  for (const std::vector<std::string>& args : encryptions) {
    const std::string encrypted = testing_support::QpdfEncrypt(plain, args);
    // An empty result means the encryption command failed, and nothing can be compared.
    ASSERT_FALSE(encrypted.empty());
    const std::vector<CappedData> got = ReadAll(encrypted, cases);
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
      // The trace names the case, the key length and the last option, so a failure points to one
      // stream and one encryption.
      SCOPED_TRACE(std::string(cases[i].name) + ", " + args[2] + " " + args.back());
      EXPECT_EQ(got[i].bytes, expected[i].bytes);
      EXPECT_EQ(got[i].filtered, expected[i].filtered);
      EXPECT_EQ(got[i].overflowed, expected[i].overflowed);
      EXPECT_EQ(got[i].complete, expected[i].complete);
    }
  }
}

}  // namespace
}  // namespace engine::doc
