// RC4 and MD5 based password algorithms, on qpdf's crypto provider.
#include "engine/doc/legacy_password.h"

#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <algorithm>
#include <memory>

namespace engine::doc {

namespace {

// The fixed 32-byte pad that fills every password out to 32 bytes.
constexpr unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Truncates to 32 bytes, then appends the first 32 - n pad bytes. A 5-byte password gets 27 pad
// bytes, and the empty password becomes the pad itself.
std::string Padded(const std::string& password) {
  std::string padded = password.substr(0, 32);
  padded.append(reinterpret_cast<const char*>(kPadding), 32 - padded.size());
  return padded;
}

// Takes a fresh implementation from qpdf's provider on each call and returns the 16 raw digest
// bytes.
std::string Md5(const std::string& data) {
  std::shared_ptr<QPDFCryptoImpl> crypto = QPDFCryptoProvider::getImpl();
  crypto->MD5_init();
  crypto->MD5_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  crypto->MD5_finalize();
  QPDFCryptoImpl::MD5_Digest digest;
  crypto->MD5_digest(digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The output has the input's length. RC4 is a stream cipher, so the same call both encrypts and
// decrypts.
std::string Rc4(const std::string& key, const std::string& data) {
  std::shared_ptr<QPDFCryptoImpl> crypto = QPDFCryptoProvider::getImpl();
  crypto->RC4_init(reinterpret_cast<const unsigned char*>(key.data()),
                   static_cast<int>(key.size()));
  std::string out(data.size(), '\0');
  crypto->RC4_process(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                      reinterpret_cast<unsigned char*>(out.data()));
  crypto->RC4_finalize();
  return out;
}

// XORs every byte of the key with `value`. This builds the keys for the extra RC4 passes.
std::string XorKey(const std::string& key, int value) {
  std::string out = key;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ value);
  return out;
}

// Revision 2 always uses 5 bytes. Later revisions clamp key_bytes, so 0 becomes 5 and 20 becomes
// 16.
size_t KeyBytes(const LegacySecurity& security) {
  return security.revision == 2 ? 5 : std::clamp<size_t>(security.key_bytes, 5, 16);
}

// Algorithm 2.
std::string FileKey(const LegacySecurity& security, const std::string& password) {
  // The hash input is the padded password, the first 32 bytes of O, P, the first ID and, for R 4
  // or above with unencrypted metadata, four 0xFF bytes.
  std::string input = Padded(password);
  input += security.owner_entry.substr(0, 32);
  for (int shift = 0; shift < 32; shift += 8) {
    // P goes in low byte first: 0xFFFFF0C4 appends C4 F0 FF FF.
    input += static_cast<char>((security.permissions >> shift) & 0xFF);
  }
  input += security.first_id;
  if (security.revision >= 4 && !security.encrypt_metadata) input += std::string(4, '\xFF');
  const size_t length = KeyBytes(security);
  std::string hash = Md5(input);
  if (security.revision >= 3) {
    // Each of the 50 rehashes covers only the first `length` bytes of the previous digest.
    for (int i = 0; i < 50; ++i) hash = Md5(hash.substr(0, length));
  }
  return hash.substr(0, length);
}

}  // namespace

// Algorithms 4 and 5 computed, algorithm 6 compared.
std::optional<std::string> UserFileKey(const LegacySecurity& security,
                                       const std::string& password) {
  const std::string key = FileKey(security, password);
  if (security.revision == 2) {
    // For revision 2, U must begin with the pad encrypted under the key.
    const std::string expected = Rc4(key, Padded(""));
    if (security.user_entry.size() >= 32 && security.user_entry.compare(0, 32, expected) == 0) {
      return key;
    }
    return std::nullopt;
  }
  // For revision 3 and up, the value is the MD5 of the pad plus the first ID, encrypted under the
  // key and then under key XOR 1 through key XOR 19. Only the first 16 bytes of U are compared.
  std::string value = Rc4(key, Md5(Padded("") + security.first_id));
  for (int i = 1; i <= 19; ++i) value = Rc4(XorKey(key, i), value);
  if (security.user_entry.size() >= 16 && security.user_entry.compare(0, 16, value) == 0) {
    return key;
  }
  return std::nullopt;
}

// Algorithm 7: recover the user password from O with the owner password, then check it.
std::optional<std::string> OwnerFileKey(const LegacySecurity& security,
                                        const std::string& password) {
  const size_t length = KeyBytes(security);
  // Unlike FileKey, each of the 50 rehashes covers the full 16-byte digest, and only the final
  // result is cut to `length`.
  std::string hash = Md5(Padded(password));
  if (security.revision >= 3) {
    for (int i = 0; i < 50; ++i) hash = Md5(hash);
  }
  const std::string key = hash.substr(0, length);
  std::string user = security.owner_entry.substr(0, 32);
  if (security.revision == 2) {
    user = Rc4(key, user);
  } else {
    // Undoes the 20 passes in reverse order, ending with key XOR 0, which is the key itself.
    for (int i = 19; i >= 0; --i) user = Rc4(XorKey(key, i), user);
  }
  // The recovered bytes are the padded user password. With 32 of them, Padded keeps them
  // unchanged, so they are checked as a user password.
  return UserFileKey(security, user);
}

}  // namespace engine::doc
