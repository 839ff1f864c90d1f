// Encrypted documents through the host interface: the standard security handler at every
// revision, owner and user passwords, re-encoded non-ASCII passwords, permissions, refused
// settings and foreign security handlers. Fixtures are encrypted by the qpdf command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/command.h"
#include "tests/support/corpus.h"
#include "tests/support/pdf_builder.h"
#include "tests/support/require_corpus.h"

namespace {

using testing_support::PdfBuilder;
using testing_support::QpdfEncrypt;
using testing_support::ReplaceAll;

// Preset into error outputs so a call that writes no code is told apart from one that writes 0.
constexpr unsigned long kUntouched = 0xDEAD;
// Permissions the owner password gives in every test here, whatever P declares.
constexpr unsigned long kOwnerPermissions = 0xFFFFFFFC;

std::string Plain() {
  return PdfBuilder::WithPages({"/MediaBox [0 0 200 300]", "/MediaBox [0 0 300 400]"})
      .Info(10, "/Title (Secret title)")
      .Build();
}

// The P value written into an encrypted file.
long long DeclaredP(const std::string& pdf) {
  // Takes the first "/P " in the bytes and parses the signed number after it; returns 0 if there
  // is none.
  const size_t at = pdf.find("/P ");
  return at == std::string::npos ? 0 : std::atoll(pdf.c_str() + at + 3);
}

unsigned long UserPermissions(const std::string& pdf) {
  // Expected user permissions: P cut to its low 32 bits, masked with 0xF3C, then OR'ed with
  // 0xFFFFF0C0. For P = -4: 0xFFFFFFFC & 0xF3C = 0xF3C, and OR 0xFFFFF0C0 gives 0xFFFFFFFC, the
  // same as kOwnerPermissions.
  return (static_cast<unsigned long>(static_cast<uint32_t>(DeclaredP(pdf))) & 0xF3C) | 0xFFFFF0C0;
}

struct Opened {
  FPDF_DOCUMENT document;
  unsigned long error;
};

Opened Open(const std::string& pdf, const char* password) {
  // error starts at kUntouched so an unwritten code shows.
  Opened opened{nullptr, kUntouched};
  opened.document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), password, &opened.error);
  return opened;
}

std::u16string Title(FPDF_DOCUMENT document) {
  unsigned char buffer[128] = {};
  const unsigned long size = PDFium_GetMetaText(document, "Title", buffer, sizeof buffer);
  std::u16string text;
  // Decodes little-endian UTF-16 pairs, stopping before the last two reported bytes, which hold
  // the terminator, and at the end of the 128-byte buffer.
  for (unsigned long i = 0; i + 2 < size && i + 1 < sizeof buffer; i += 2) {
    text += static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
  }
  return text;
}

class DocumentSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override { PDFium_InitLibrary(); }
};

TEST_F(DocumentSecurityTest, StandardHandlerAtEveryRevision) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"RC4 40, R2", {"user", "owner", "40"}},
      {"RC4 128, R3", {"user", "owner", "128"}},
      {"AES 128, R4", {"user", "owner", "128", "--use-aes=y"}},
      {"AES 256, R6", {"user", "owner", "256"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = QpdfEncrypt(Plain(), c.args);
    ASSERT_FALSE(pdf.empty());

    // Null and empty mean no password; "use" is a prefix of the user password and "owner!" extends
    // the owner password, so near misses are refused too.
    for (const char* wrong : {"wrong", "", static_cast<const char*>(nullptr), "use", "owner!"}) {
      const Opened refused = Open(pdf, wrong);
      EXPECT_EQ(refused.document, nullptr) << (wrong ? wrong : "(null)");
      EXPECT_EQ(refused.error, 4u) << (wrong ? wrong : "(null)");
    }

    const Opened user = Open(pdf, "user");
    ASSERT_NE(user.document, nullptr);
    EXPECT_EQ(PDFium_GetPageCount(user.document), 2);
    // The user password gives P's permissions, not the owner's full set.
    EXPECT_EQ(PDFium_GetDocPermissions(user.document), UserPermissions(pdf));
    EXPECT_EQ(Title(user.document), u"Secret title") << "strings are decrypted";
    PDFium_CloseDocument(user.document);

    const Opened owner = Open(pdf, "owner");
    ASSERT_NE(owner.document, nullptr);
    EXPECT_EQ(PDFium_GetDocPermissions(owner.document), kOwnerPermissions);
    EXPECT_EQ(Title(owner.document), u"Secret title");
    PDFium_CloseDocument(owner.document);
  }
}

TEST_F(DocumentSecurityTest, EmptyPasswordIsTriedAsUserPasswordOnly) {
  const std::string pdf = QpdfEncrypt(Plain(), {"", "owner", "128", "--use-aes=y"});
  ASSERT_FALSE(pdf.empty());
  // With an empty user password, both the empty string and null open the file with user, not
  // owner, permissions.
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    const Opened opened = Open(pdf, empty);
    ASSERT_NE(opened.document, nullptr);
    EXPECT_EQ(PDFium_GetDocPermissions(opened.document), UserPermissions(pdf));
    PDFium_CloseDocument(opened.document);
  }
  const Opened owner = Open(pdf, "owner");
  ASSERT_NE(owner.document, nullptr);
  EXPECT_EQ(PDFium_GetDocPermissions(owner.document), kOwnerPermissions);
  PDFium_CloseDocument(owner.document);

  // An empty owner password does not open a document whose user password is set.
  const std::string r6 = QpdfEncrypt(Plain(), {"user", "", "256", "--allow-insecure"});
  ASSERT_FALSE(r6.empty());
  const Opened refused = Open(r6, "");
  EXPECT_EQ(refused.document, nullptr);
  EXPECT_EQ(refused.error, 4u);
}

TEST_F(DocumentSecurityTest, PermissionBitsComeFromP) {
  const std::string pdf =
      QpdfEncrypt(Plain(), {"user", "owner", "128", "--print=low", "--extract=n", "--annotate=y",
                            "--modify=none", "--assemble=y", "--accessibility=n"});
  ASSERT_FALSE(pdf.empty());
  // Low 32 bits of the declared P, as UserPermissions takes them.
  const uint32_t p = static_cast<uint32_t>(DeclaredP(pdf));
  // Mixed bits: some permissions granted, some refused.
  ASSERT_NE(p & 0xF3C, 0xF3Cu);
  ASSERT_NE(p & 0xF3C, 0u);
  const Opened user = Open(pdf, "user");
  ASSERT_NE(user.document, nullptr);
  // UserPermissions written out against this file's P.
  EXPECT_EQ(PDFium_GetDocPermissions(user.document), (p & 0xF3Cu) | 0xFFFFF0C0u);
  PDFium_CloseDocument(user.document);
  const Opened owner = Open(pdf, "owner");
  ASSERT_NE(owner.document, nullptr);
  EXPECT_EQ(PDFium_GetDocPermissions(owner.document), kOwnerPermissions);
  PDFium_CloseDocument(owner.document);
}

TEST_F(DocumentSecurityTest, NonAsciiPasswordsAreRetriedInTheOtherEncoding) {
  // Each pair holds one password in two byte encodings, as the names say; every spelling must open
  // both files.
  const std::string latin1 = "p\xE4ss";
  const std::string utf8 = "p\xC3\xA4ss";
  const std::string owner_latin1 = "\xF6wner";
  const std::string owner_utf8 = "\xC3\xB6wner";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Below revision 5 the file holds Latin-1 bytes; from revision 5 on, UTF-8.
  const Case cases[] = {
      {"R4", {latin1, owner_latin1, "128", "--use-aes=y"}},
      {"R6", {utf8, owner_utf8, "256"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = QpdfEncrypt(Plain(), c.args);
    ASSERT_FALSE(pdf.empty());
    // Both spellings of the user password open each file, whichever encoding the file was built
    // with.
    for (const std::string* user : {&latin1, &utf8}) {
      const Opened opened = Open(pdf, user->c_str());
      ASSERT_NE(opened.document, nullptr);
      EXPECT_EQ(PDFium_GetDocPermissions(opened.document), UserPermissions(pdf));
      PDFium_CloseDocument(opened.document);
    }
    for (const std::string* owner : {&owner_latin1, &owner_utf8}) {
      const Opened opened = Open(pdf, owner->c_str());
      ASSERT_NE(opened.document, nullptr);
      EXPECT_EQ(PDFium_GetDocPermissions(opened.document), kOwnerPermissions);
      PDFium_CloseDocument(opened.document);
    }
    // "pass" is neither password in any encoding.
    const Opened refused = Open(pdf, "pass");
    EXPECT_EQ(refused.document, nullptr);
    EXPECT_EQ(refused.error, 4u);
  }
}

TEST_F(DocumentSecurityTest, UnusableSettingsAreRefusedWhateverThePassword) {
  const std::string aes = QpdfEncrypt(Plain(), {"user", "owner", "128", "--use-aes=y"});
  const std::string rc4 = QpdfEncrypt(Plain(), {"user", "owner", "128"});
  ASSERT_FALSE(aes.empty());
  ASSERT_FALSE(rc4.empty());
  // These asserts confirm each ReplaceAll below finds its target, so every case really changes the
  // file.
  ASSERT_NE(aes.find("/StrF /StdCF"), std::string::npos);
  ASSERT_NE(aes.find("/Length 16"), std::string::npos);
  ASSERT_NE(rc4.find("/Length 128"), std::string::npos);
  // Same-length edits keep every offset valid.
  const struct {
    const char* name;
    std::string pdf;
  } cases[] = {
      {"different string and stream filters", ReplaceAll(aes, "/StrF /StdCF", "/StrF /StdCG")},
      {"missing crypt filter",
       ReplaceAll(ReplaceAll(aes, "/StrF /StdCF", "/StrF /StdCX"), "/StmF /StdCF", "/StmF /StdCX")},
      {"AES key length", ReplaceAll(aes, "/Length 16", "/Length 12")},
      {"RC4 key length", ReplaceAll(rc4, "/Length 128", "/Length 136")},
      {"revision", ReplaceAll(rc4, "/R 3", "/R 9")},
  };
  for (const auto& c : cases) {
    // Both passwords get code 4, so the refusal does not depend on which password would match.
    for (const char* password : {"user", "owner"}) {
      const Opened opened = Open(c.pdf, password);
      EXPECT_EQ(opened.document, nullptr) << c.name;
      EXPECT_EQ(opened.error, 4u) << c.name;
    }
  }
}

TEST_F(DocumentSecurityTest, OtherSecurityHandlersAreRefused) {
  // Two other handler names and the standard name written as a string rather than a name; each
  // gets code 5, not the password code 4.
  for (const char* filter : {"/Adobe.PubSec", "/FOPN_foweb", "(Standard)"}) {
    const std::string pdf =
        PdfBuilder::WithPages({""})
            .Object(20, std::string("<< /Filter ") + filter +
                            " /V 4 /R 4 /P -4 /O <00> /U <00> /SubFilter /adbe.pkcs7.s5 >>")
            .Trailer("/Encrypt 20 0 R /ID [<0102> <0102>]")
            .Build();
    const Opened opened = Open(pdf, "anything");
    EXPECT_EQ(opened.document, nullptr) << filter;
    EXPECT_EQ(opened.error, 5u) << filter;
  }
}

TEST_F(DocumentSecurityTest, NullReaderAfterPasswordFailureKeepsTheCode) {
  const std::string pdf = QpdfEncrypt(Plain(), {"user", "owner", "256"});
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(Open(pdf, "wrong").error, 4u);
  // error starts at kUntouched yet ends as 4: the null-record call writes the code left by the
  // failed load above.
  unsigned long error = kUntouched;
  EXPECT_EQ(PDFium_LoadCustomDocument(nullptr, "user", &error), nullptr);
  EXPECT_EQ(error, 4u);
}

TEST_F(DocumentSecurityTest, CorpusSampleOpensWithItsUserPassword) {
  REQUIRE_CORPUS();
  const std::string path =
      testing_support::CorpusDir() + "/samples/libreoffice-writer-password.pdf";
  unsigned long error = kUntouched;
  // Without a password the sample is refused with code 4.
  EXPECT_EQ(PDFium_LoadDocument(path.c_str(), nullptr, &error), nullptr);
  EXPECT_EQ(error, 4u);
  FPDF_DOCUMENT document = PDFium_LoadDocument(path.c_str(), "openpassword", &error);
  ASSERT_NE(document, nullptr);
  EXPECT_GT(PDFium_GetPageCount(document), 0);
  // Some permission is withheld, so the result is not all bits set.
  EXPECT_NE(PDFium_GetDocPermissions(document), 0xFFFFFFFFul);
  PDFium_CloseDocument(document);
}

// A revision 4 file whose RC4 crypt filter has a 40-bit key.
TEST_F(DocumentSecurityTest, ShortRc4CryptFilterKey) {
  REQUIRE_CORPUS();
  const std::string path = testing_support::CorpusDir() + "/pdfjs/issue19484_1.pdf";
  unsigned long error = kUntouched;
  // The empty password opens this file.
  FPDF_DOCUMENT document = PDFium_LoadDocument(path.c_str(), "", &error);
  ASSERT_NE(document, nullptr);
  // -3392 in 32 bits is 0xFFFFF2C0; masking with 0xF3C keeps 0x200; OR 0xFFFFF0C0 gives
  // 0xFFFFF2C0.
  EXPECT_EQ(PDFium_GetDocPermissions(document), (0xFFFFFFFFul & -3392 & 0xF3C) | 0xFFFFF0C0);
  PDFium_CloseDocument(document);
  EXPECT_EQ(PDFium_LoadDocument(path.c_str(), "wrong", &error), nullptr);
  EXPECT_EQ(error, 4u);
}

}  // namespace
