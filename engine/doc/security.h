// The encryption dictionary of a document: which security handler it names and whether the
// engine can use its settings, read before any password is tried.
#ifndef ENGINE_DOC_SECURITY_H_
#define ENGINE_DOC_SECURITY_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>

namespace engine::doc {

enum class EncryptionKind {
  kNone,          // no encryption dictionary
  kStandard,      // the standard security handler, with settings the engine can use
  kUnusable,      // the standard security handler, with settings the engine cannot use
  kOtherHandler,  // a security handler other than the standard one
  kMalformed,     // an encryption entry that is not a dictionary
};

struct SecuritySettings {
  EncryptionKind kind = EncryptionKind::kNone;
  // The revision R of the standard handler.
  int revision = 0;
  // The user access permissions P, as the low 32 bits of the stored integer.
  uint32_t permissions = 0xFFFFFFFF;
  // The file key length in bytes when the engine must derive the key itself: a revision 4
  // RC4 crypt filter with a key shorter than 128 bits. 0 when qpdf derives it.
  size_t own_key_bytes = 0;
};

// Reads the trailer's "Encrypt" value (null when the trailer has none). Settings the engine
// cannot use: an unknown V or R, missing O, U or P, a key length the algorithm does not allow
// (RC4: 40 to 128 bits in steps of 8; AESV2: 128; AESV3: 256), crypt filters for strings and
// streams that differ, a crypt filter the CF dictionary lacks, or a crypt filter method other
// than V2, AESV2, AESV3 and None.
SecuritySettings ReadSecuritySettings(QPDFObjectHandle encrypt);

}  // namespace engine::doc

#endif  // ENGINE_DOC_SECURITY_H_
