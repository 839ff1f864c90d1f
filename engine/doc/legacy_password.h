// Password checks and file key derivation of the standard security handler below revision 5
// (ISO 32000-2, 7.6.4.3, algorithms 2 and 4 to 7). qpdf does these itself for the usual
// settings; the engine needs its own for a revision 4 RC4 crypt filter whose key is shorter
// than 128 bits, which qpdf derives at 128 bits. The key found here is then handed to qpdf.
#ifndef ENGINE_DOC_LEGACY_PASSWORD_H_
#define ENGINE_DOC_LEGACY_PASSWORD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::doc {

struct LegacySecurity {
  int revision = 0;          // R, 2 to 4
  size_t key_bytes = 5;      // file key length, 5 to 16
  uint32_t permissions = 0;  // P
  std::string owner_entry;   // O
  std::string user_entry;    // U
  std::string first_id;      // the first element of the trailer's ID
  bool encrypt_metadata = true;
};

// The file key when `password` is the user password; nothing otherwise.
std::optional<std::string> UserFileKey(const LegacySecurity& security, const std::string& password);

// The file key when `password` is the owner password; nothing otherwise.
std::optional<std::string> OwnerFileKey(const LegacySecurity& security,
                                        const std::string& password);

}  // namespace engine::doc

#endif  // ENGINE_DOC_LEGACY_PASSWORD_H_
