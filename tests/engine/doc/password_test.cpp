// Re-encoded passwords for the retry after a non-ASCII password did not match.
#include "engine/doc/password.h"

#include <gtest/gtest.h>

namespace engine::doc {
namespace {

// Below revision 5, UTF-8 is converted to Latin-1 when every character fits. From revision 5,
// bytes are read as Latin-1 and converted to UTF-8, even bytes that already form valid UTF-8.
// ASCII passwords, characters beyond Latin-1, and invalid or truncated UTF-8 give no retry
// (nullopt).
TEST(PasswordTest, ConvertsBetweenUtf8AndLatin1ByRevision) {
  const struct {
    const char* name;
    std::string password;
    int revision;
    std::optional<std::string> converted;
  } cases[] = {
      {"ASCII is never retried", "secret", 4, std::nullopt},
      {"ASCII from revision 5", "secret", 6, std::nullopt},
      {"UTF-8 to Latin-1", "p\xC3\xA4ss \xC2\xA0", 4, std::string("p\xE4ss \xA0")},
      {"beyond Latin-1", "\xE2\x82\xAC", 3, std::nullopt},
      {"invalid UTF-8", "p\xE4ss", 2, std::nullopt},
      {"truncated UTF-8", "p\xC3", 4, std::nullopt},
      {"Latin-1 to UTF-8", "p\xE4ss\xFF", 5, std::string("p\xC3\xA4ss\xC3\xBF")},
      {"UTF-8 read as Latin-1", "\xC3\xA4", 6, std::string("\xC3\x83\xC2\xA4")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertedPassword(c.password, c.revision), c.converted) << c.name;
}

}  // namespace
}  // namespace engine::doc
