// Document loading on qpdf.
#include "engine/doc/document_loader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/doc/appended_source.h"
#include "engine/doc/header.h"
#include "engine/doc/legacy_password.h"
#include "engine/doc/page_tree.h"
#include "engine/doc/password.h"
#include "engine/doc/quiet_qpdf.h"
#include "engine/doc/security.h"
#include "engine/doc/trailer_recovery.h"

namespace engine::doc {

namespace {

// One pass of qpdf over the source with one password.
struct Attempt {
  std::unique_ptr<QPDF> qpdf;
  bool opened = false;
  bool owner = false;
  bool user = false;
};

// With `hex_key`, `password` is the file key in hexadecimal and no password is checked.
Attempt Process(const std::shared_ptr<Source>& source, const std::string& password,
                bool hex_key = false) {
  Attempt attempt;
  attempt.qpdf = MakeQuietQpdf();
  attempt.qpdf->setPasswordIsHexKey(hex_key);
  try {
    attempt.qpdf->processInputSource(source, password.c_str());
    attempt.opened = true;
    attempt.owner = attempt.qpdf->ownerPasswordMatched();
    attempt.user = attempt.qpdf->userPasswordMatched();
  } catch (const std::exception&) {
    // A failed pass still leaves the trailer readable when the cross-reference data loaded
    // and only the security handler refused.
  }
  return attempt;
}

// The trailer that a pass read, or null.
QPDFObjectHandle TrailerOf(QPDF& qpdf) {
  try {
    return qpdf.getTrailer();
  } catch (const std::exception&) {
    return QPDFObjectHandle();
  }
}

struct Opened {
  std::unique_ptr<QPDF> qpdf;
  bool owner_open = false;
};

// Tries the password as the standard security handler does: a non-empty password as owner
// password, then as user password; an empty one as user password only. Each try uses the
// bytes as given and, when they hold a byte of 0x80 or above, their other common spelling.
std::optional<Opened> OpenWithPassword(const std::shared_ptr<Source>& source,
                                       const std::string& password, int revision, Attempt first) {
  if (password.empty()) {
    if (first.opened && first.user) return Opened{std::move(first.qpdf), false};
    return std::nullopt;
  }
  if (first.opened && first.owner) return Opened{std::move(first.qpdf), true};
  std::optional<Attempt> second;
  if (std::optional<std::string> converted = ConvertedPassword(password, revision)) {
    second = Process(source, *converted);
    if (second->opened && second->owner) return Opened{std::move(second->qpdf), true};
  }
  if (first.opened && first.user) return Opened{std::move(first.qpdf), false};
  if (second && second->opened && second->user) return Opened{std::move(second->qpdf), false};
  return std::nullopt;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

LegacySecurity LegacySettings(QPDFObjectHandle trailer, QPDFObjectHandle encrypt,
                              const SecuritySettings& settings) {
  LegacySecurity legacy;
  legacy.revision = settings.revision;
  legacy.key_bytes = settings.own_key_bytes;
  legacy.permissions = settings.permissions;
  legacy.owner_entry = encrypt.getKey("/O").getStringValue();
  legacy.user_entry = encrypt.getKey("/U").getStringValue();
  QPDFObjectHandle id = trailer.getKey("/ID");
  if (id.isArray() && id.getArrayNItems() > 0 && id.getArrayItem(0).isString()) {
    legacy.first_id = id.getArrayItem(0).getStringValue();
  }
  QPDFObjectHandle encrypt_metadata = encrypt.getKey("/EncryptMetadata");
  legacy.encrypt_metadata = !encrypt_metadata.isBool() || encrypt_metadata.getBoolValue();
  return legacy;
}

// The password rules of OpenWithPassword for settings whose file key the engine derives
// itself; qpdf then opens the document with that key.
std::optional<Opened> OpenWithOwnKey(const std::shared_ptr<Source>& source,
                                     const std::string& password, const LegacySecurity& legacy) {
  struct Candidate {
    std::string bytes;
    bool owner;
  };
  std::vector<Candidate> candidates;
  if (password.empty()) {
    candidates.push_back({password, false});
  } else {
    const std::optional<std::string> converted = ConvertedPassword(password, legacy.revision);
    for (bool owner : {true, false}) {
      candidates.push_back({password, owner});
      if (converted) candidates.push_back({*converted, owner});
    }
  }
  for (const Candidate& candidate : candidates) {
    const std::optional<std::string> key = candidate.owner ? OwnerFileKey(legacy, candidate.bytes)
                                                           : UserFileKey(legacy, candidate.bytes);
    if (!key) continue;
    Attempt attempt = Process(source, Hex(*key), /*hex_key=*/true);
    if (!attempt.opened) return std::nullopt;
    return Opened{std::move(attempt.qpdf), candidate.owner};
  }
  return std::nullopt;
}

LoadResult Fail(LoadError error) { return LoadResult{nullptr, error}; }

LoadResult Load(const std::shared_ptr<Source>& source, const char* password_bytes) {
  if (!source || FindHeader(*source) < 0) return Fail(LoadError::kFormat);
  const std::string password = password_bytes ? password_bytes : "";

  std::shared_ptr<Source> active = source;
  Attempt first = Process(active, password);
  QPDFObjectHandle trailer = TrailerOf(*first.qpdf);
  if (!trailer.isDictionary()) {
    // qpdf rebuilt no trailer: give it one that points at the catalog, and read again.
    std::optional<std::string> recovered = RecoverTrailer(*source);
    if (!recovered) return Fail(LoadError::kFormat);
    active = std::make_shared<AppendedSource>(source, *recovered);
    first = Process(active, password);
    trailer = TrailerOf(*first.qpdf);
    if (!trailer.isDictionary()) return Fail(LoadError::kFormat);
  }

  Opened opened;
  QPDFObjectHandle encrypt = trailer.getKey("/Encrypt");
  const SecuritySettings security = ReadSecuritySettings(encrypt);
  switch (security.kind) {
    case EncryptionKind::kNone:
      if (!first.opened) return Fail(LoadError::kFormat);
      opened.qpdf = std::move(first.qpdf);
      break;
    case EncryptionKind::kMalformed:
      return Fail(LoadError::kFormat);
    case EncryptionKind::kOtherHandler:
      return Fail(LoadError::kSecurity);
    case EncryptionKind::kUnusable:
      return Fail(LoadError::kPassword);
    case EncryptionKind::kStandard: {
      std::optional<Opened> with_password =
          security.own_key_bytes != 0
              ? OpenWithOwnKey(active, password, LegacySettings(trailer, encrypt, security))
              : OpenWithPassword(active, password, security.revision, std::move(first));
      if (!with_password) return Fail(LoadError::kPassword);
      opened = std::move(*with_password);
      break;
    }
  }

  QPDFObjectHandle root = opened.qpdf->getTrailer().getKey("/Root");
  if (!root.isDictionary()) return Fail(LoadError::kFormat);
  QPDFObjectHandle tree = root.getKey("/Pages");
  // A damaged file may have lost its page tree root while its pages survive.
  std::vector<QPDFObjectHandle> pages =
      tree.isDictionary() ? CollectPages(tree) : RecoverPages(*opened.qpdf);
  const int page_count = DeclaredPageCount(tree, pages.size());
  // Warnings are only collected, never shown; drop what loading gathered.
  opened.qpdf->getWarnings();
  return LoadResult{std::make_unique<Document>(std::move(opened.qpdf), std::move(pages),
                                               opened.owner_open, page_count),
                    LoadError::kNone};
}

}  // namespace

LoadResult LoadDocument(const std::shared_ptr<Source>& source, const char* password) {
  try {
    return Load(source, password);
  } catch (...) {
    return Fail(LoadError::kFormat);
  }
}

}  // namespace engine::doc
