// Security handler settings (ISO 32000-2, 7.6.4 and 7.6.5).
#include "engine/doc/security.h"

#include <string>

namespace engine::doc {

namespace {

// An integer entry, or `fallback` when it is missing or not an integer.
long long IntegerOr(QPDFObjectHandle dict, const char* key, long long fallback) {
  // A missing key reads as null, so it gets the fallback.
  QPDFObjectHandle value = dict.getKey(key);
  return value.isInteger() ? value.getIntValue() : fallback;
}

// Key lengths may be written in bits or, in crypt filter dictionaries, in bytes.
long long KeyBits(long long length) { return length < 40 ? length * 8 : length; }

// Whether the crypt filter named `name` (for strings or streams) is one the engine can run.
// Sets `own_key_bytes` for an RC4 filter with a key shorter than 128 bits.
bool CryptFilterUsable(QPDFObjectHandle encrypt, const std::string& name, int version,
                       size_t* own_key_bytes) {
  // The Identity filter needs no CF entry.
  if (name == "/Identity") return true;
  QPDFObjectHandle filters = encrypt.getKey("/CF");
  if (!filters.isDictionary()) return false;
  QPDFObjectHandle filter = filters.getKey(name);
  if (!filter.isDictionary()) return false;
  QPDFObjectHandle method = filter.getKey("/CFM");
  if (!method.isName()) return false;
  const std::string cfm = method.getName();
  if (cfm == "/None") return true;
  QPDFObjectHandle length = filter.getKey("/Length");
  if (version == 4) {
    const long long bits =
        length.isInteger() ? KeyBits(length.getIntValue()) : IntegerOr(encrypt, "/Length", 128);
    // AESV2 with no Length of its own is accepted whatever the outer Length says.
    if (cfm == "/AESV2") return !length.isInteger() || bits == 128;
    if (cfm != "/V2" || bits < 40 || bits > 128 || bits % 8 != 0) return false;
    // For example, Length 5 gives 40 bits and own_key_bytes 5; at 128 bits it stays 0.
    if (bits != 128) *own_key_bytes = static_cast<size_t>(bits / 8);
    return true;
  }
  // From V 5 on, only AESV3 is accepted besides Identity and None.
  if (cfm != "/AESV3") return false;
  return !length.isInteger() || KeyBits(length.getIntValue()) == 256;
}

bool SettingsUsable(QPDFObjectHandle encrypt, int version, int revision, size_t* own_key_bytes) {
  if (revision < 2 || revision > 6) return false;
  if (version != 1 && version != 2 && version != 4 && version != 5) return false;
  // V 5 is required exactly when R is 5 or 6.
  if ((version == 5) != (revision >= 5)) return false;
  if (!encrypt.getKey("/O").isString() || !encrypt.getKey("/U").isString() ||
      !encrypt.getKey("/P").isInteger()) {
    return false;
  }
  if (revision >= 5 && (!encrypt.getKey("/OE").isString() || !encrypt.getKey("/UE").isString())) {
    return false;
  }
  if (version == 2) {
    // A V 2 dictionary without Length means 40 bits.
    const long long bits = IntegerOr(encrypt, "/Length", 40);
    return bits >= 40 && bits <= 128 && bits % 8 == 0;
  }
  // V 1 needs no further checks.
  if (version < 4) return true;

  std::string names[2];
  const char* keys[2] = {"/StmF", "/StrF"};
  for (int i = 0; i < 2; ++i) {
    QPDFObjectHandle name = encrypt.getKey(keys[i]);
    // A missing StmF or StrF means Identity.
    if (name.isNull()) {
      names[i] = "/Identity";
    } else if (name.isName()) {
      names[i] = name.getName();
    } else {
      return false;
    }
  }
  // Differing filters for strings and streams are refused, so one filter decides.
  if (names[0] != names[1]) return false;
  return CryptFilterUsable(encrypt, names[0], version, own_key_bytes);
}

}  // namespace

SecuritySettings ReadSecuritySettings(QPDFObjectHandle encrypt) {
  SecuritySettings settings;
  // A null entry leaves the defaults, kind kNone.
  if (encrypt.isNull()) return settings;
  if (!encrypt.isDictionary()) {
    settings.kind = EncryptionKind::kMalformed;
    return settings;
  }
  QPDFObjectHandle filter = encrypt.getKey("/Filter");
  if (!filter.isName() || filter.getName() != "/Standard") {
    settings.kind = EncryptionKind::kOtherHandler;
    return settings;
  }
  const long long version = IntegerOr(encrypt, "/V", 0);
  const long long revision = IntegerOr(encrypt, "/R", 0);
  // An R outside 0 to 6 is recorded as 0. The equality check below then marks it unusable.
  settings.revision = revision >= 0 && revision <= 6 ? static_cast<int>(revision) : 0;
  // A missing P gives -1, so every bit is set. A negative P such as -3904 keeps its low 32 bits,
  // 0xFFFFF0C0.
  settings.permissions = static_cast<uint32_t>(IntegerOr(encrypt, "/P", -1));
  // V is range-checked before it is cast to int.
  const bool usable = settings.revision == revision && version >= 0 && version <= 5 &&
                      SettingsUsable(encrypt, static_cast<int>(version), settings.revision,
                                     &settings.own_key_bytes);
  settings.kind = usable ? EncryptionKind::kStandard : EncryptionKind::kUnusable;
  return settings;
}

}  // namespace engine::doc
