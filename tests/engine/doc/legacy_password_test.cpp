// The engine's own RC4 password algorithms give the file key qpdf finds for the same file.
#include "engine/doc/legacy_password.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

#include "engine/doc/quiet_qpdf.h"
#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

namespace engine::doc {
namespace {

// Copies the trailer's /Encrypt and /ID entries into LegacySecurity. A /V of 1 always means a
// 5-byte key whatever /Length says. Otherwise /Length in bits is divided by 8, so 128 gives 16.
// Metadata counts as encrypted unless /EncryptMetadata is a boolean false.
LegacySecurity SettingsOf(QPDF& qpdf) {
  QPDFObjectHandle trailer = qpdf.getTrailer();
  QPDFObjectHandle encrypt = trailer.getKey("/Encrypt");
  LegacySecurity security;
  security.revision = static_cast<int>(encrypt.getKey("/R").getIntValue());
  const int version = static_cast<int>(encrypt.getKey("/V").getIntValue());
  security.key_bytes =
      version == 1 ? 5 : static_cast<size_t>(encrypt.getKey("/Length").getIntValue() / 8);
  // The cast keeps the bit pattern of a negative /P, so -4 becomes 0xFFFFFFFC.
  security.permissions = static_cast<uint32_t>(encrypt.getKey("/P").getIntValue());
  security.owner_entry = encrypt.getKey("/O").getStringValue();
  security.user_entry = encrypt.getKey("/U").getStringValue();
  // Only the first /ID string enters the key computation, so only it is copied.
  security.first_id = trailer.getKey("/ID").getArrayItem(0).getStringValue();
  QPDFObjectHandle metadata = encrypt.getKey("/EncryptMetadata");
  security.encrypt_metadata = !metadata.isBool() || metadata.getBoolValue();
  return security;
}

TEST(LegacyPasswordTest, KeysMatchQpdfAtRevisionsTwoToFour) {
  const std::string plain = testing_support::PdfBuilder::WithPages({""}).Build();
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"R2", {"user", "owner", "40"}},
      {"R3", {"user", "owner", "128"}},
      {"R4 RC4", {"user", "owner", "128", "--force-V4", "--use-aes=n"}},
      {"R4 RC4, clear metadata", {"user", "owner", "128", "--force-V4", "--cleartext-metadata"}},
      {"R3, empty user password", {"", "owner", "128"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = testing_support::QpdfEncrypt(plain, c.args);
    ASSERT_FALSE(pdf.empty());
    std::unique_ptr<QPDF> qpdf = MakeQuietQpdf();
    // The file is opened with the user password, which is empty in the last case, so qpdf's key is
    // the reference for both roles.
    qpdf->processMemoryFile("fixture", pdf.data(), pdf.size(), c.args[0].c_str());
    const LegacySecurity security = SettingsOf(*qpdf);

    // Each password must give qpdf's key in its own role and no key in the other role; an
    // unrelated password gives no key either. This holds even when the user password is empty.
    EXPECT_EQ(UserFileKey(security, c.args[0]), qpdf->getEncryptionKey());
    EXPECT_EQ(OwnerFileKey(security, "owner"), qpdf->getEncryptionKey());
    EXPECT_EQ(UserFileKey(security, "owner"), std::nullopt);
    EXPECT_EQ(OwnerFileKey(security, c.args[0]), std::nullopt);
    EXPECT_EQ(UserFileKey(security, "wrong"), std::nullopt);
  }
}

}  // namespace
}  // namespace engine::doc
