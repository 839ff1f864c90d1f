// Encryption dictionaries: which handler, and whether the settings can be used.
#include "engine/doc/security.h"

#include <gtest/gtest.h>

namespace engine::doc {
namespace {

TEST(SecurityTest, ClassifiesEncryptionDictionaries) {
  // The leading and trailing spaces let this fragment be spliced between other entries. v5 adds
  // the OE, UE and Perms entries that V 5 dictionaries need.
  const std::string keys = " /O <00> /U <00> /P -1028 ";
  const std::string v5 = keys + "/OE <00> /UE <00> /Perms <00> ";
  // The fragment defines a crypt filter named StdCF; a case only uses it if /StmF or /StrF names
  // it.
  const std::string aes = "/CF << /StdCF << /CFM /AESV2 /Length 16 >> >> ";
  // Only null gives kNone, and a non-dictionary is malformed. A missing or non-Standard /Filter
  // belongs to another handler. RC4 /Length must stay in range: 20 and 132 fail, 128 passes. With
  // V 4, absent /StmF and /StrF are identity filters and usable. Otherwise both must name the same
  // filter, it must be defined in /CF, and its method must be known. V 5 needs OE; V 3, R 7 and a
  // missing /P are unusable.
  const struct {
    const char* name;
    std::string dict;
    EncryptionKind kind;
  } cases[] = {
      {"no dictionary", "null", EncryptionKind::kNone},
      {"not a dictionary", "42", EncryptionKind::kMalformed},
      {"public key", "<< /Filter /Adobe.PubSec /V 4 /R 4" + keys + ">>",
       EncryptionKind::kOtherHandler},
      {"no filter", "<< /V 1 /R 2" + keys + ">>", EncryptionKind::kOtherHandler},
      {"RC4 40", "<< /Filter /Standard /V 1 /R 2" + keys + ">>", EncryptionKind::kStandard},
      {"RC4 128", "<< /Filter /Standard /V 2 /R 3 /Length 128" + keys + ">>",
       EncryptionKind::kStandard},
      {"RC4 length 20", "<< /Filter /Standard /V 2 /R 3 /Length 20" + keys + ">>",
       EncryptionKind::kUnusable},
      {"RC4 length 132", "<< /Filter /Standard /V 2 /R 3 /Length 132" + keys + ">>",
       EncryptionKind::kUnusable},
      {"AES 128", "<< /Filter /Standard /V 4 /R 4" + keys + aes + "/StmF /StdCF /StrF /StdCF >>",
       EncryptionKind::kStandard},
      {"identity filters", "<< /Filter /Standard /V 4 /R 4" + keys + ">>",
       EncryptionKind::kStandard},
      {"different filters",
       "<< /Filter /Standard /V 4 /R 4" + keys + aes + "/StmF /StdCF /StrF /Identity >>",
       EncryptionKind::kUnusable},
      {"missing crypt filter",
       "<< /Filter /Standard /V 4 /R 4" + keys + aes + "/StmF /Other /StrF /Other >>",
       EncryptionKind::kUnusable},
      {"unknown method",
       "<< /Filter /Standard /V 4 /R 4" + keys +
           "/CF << /StdCF << /CFM /Rot13 >> >> /StmF /StdCF /StrF /StdCF >>",
       EncryptionKind::kUnusable},
      {"AES 256",
       "<< /Filter /Standard /V 5 /R 6" + v5 +
           "/CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF >>",
       EncryptionKind::kStandard},
      {"AES 256 without OE",
       "<< /Filter /Standard /V 5 /R 6" + keys +
           "/CF << /StdCF << /CFM /AESV3 >> >> /StmF /StdCF /StrF /StdCF >>",
       EncryptionKind::kUnusable},
      {"V 3", "<< /Filter /Standard /V 3 /R 3" + keys + ">>", EncryptionKind::kUnusable},
      {"R 7", "<< /Filter /Standard /V 5 /R 7" + v5 + ">>", EncryptionKind::kUnusable},
      {"no P", "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> >>", EncryptionKind::kUnusable},
  };
  // Each dictionary is parsed from text, so no document or encryption is needed to classify it.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadSecuritySettings(QPDFObjectHandle::parse(c.dict)).kind, c.kind) << c.name;
  }
}

// For a V2 (RC4) crypt filter, /Length 5 and /Length 40 both give own_key_bytes 5, the short keys
// the engine derives itself. 16, 128 and no length leave it 0. 4 and 129 make the settings
// unusable.
TEST(SecurityTest, ShortRc4CryptFilterKeysAreDerivedByTheEngine) {
  const struct {
    const char* length;
    EncryptionKind kind;
    size_t own_key_bytes;
  } cases[] = {
      {"/Length 5", EncryptionKind::kStandard, 5},  {"/Length 40", EncryptionKind::kStandard, 5},
      {"/Length 16", EncryptionKind::kStandard, 0}, {"/Length 128", EncryptionKind::kStandard, 0},
      {"", EncryptionKind::kStandard, 0},           {"/Length 4", EncryptionKind::kUnusable, 0},
      {"/Length 129", EncryptionKind::kUnusable, 0}};
  for (const auto& c : cases) {
    const SecuritySettings settings = ReadSecuritySettings(QPDFObjectHandle::parse(
        std::string("<< /Filter /Standard /V 4 /R 4 /O <00> /U <00> /P -4 /CF << /StdCF << "
                    "/CFM /V2 ") +
        c.length + " >> >> /StmF /StdCF /StrF /StdCF >>"));
    EXPECT_EQ(settings.kind, c.kind) << c.length;
    EXPECT_EQ(settings.own_key_bytes, c.own_key_bytes) << c.length;
  }
}

TEST(SecurityTest, ReadsRevisionAndPermissionBits) {
  const SecuritySettings negative = ReadSecuritySettings(QPDFObjectHandle::parse(
      "<< /Filter /Standard /V 2 /R 3 /Length 128 /O <00> /U <00> /P -3904 >>"));
  EXPECT_EQ(negative.revision, 3);
  // A negative /P is kept as its 32-bit two's-complement pattern.
  EXPECT_EQ(negative.permissions, static_cast<uint32_t>(-3904));
  // Some writers store P as an unsigned 32-bit number.
  const SecuritySettings unsigned_p = ReadSecuritySettings(
      QPDFObjectHandle::parse("<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P 4294967292 >>"));
  // 4294967292 is 0xFFFFFFFC, so the unsigned form gives the same bits as /P -4.
  EXPECT_EQ(unsigned_p.permissions, 0xFFFFFFFCu);
}

}  // namespace
}  // namespace engine::doc
