// The second spelling of a password: hosts pass bytes in whatever encoding they have, while
// the standard security handler expects Latin-1 style bytes below revision 5 and UTF-8 from
// revision 5 on.
#ifndef ENGINE_DOC_PASSWORD_H_
#define ENGINE_DOC_PASSWORD_H_

#include <optional>
#include <string>

namespace engine::doc {

// For a password holding a byte of 0x80 or above: below revision 5 its bytes read as UTF-8 and
// written as Latin-1, from revision 5 on its bytes read as Latin-1 and written as UTF-8.
// Nothing when every byte is below 0x80, or when the UTF-8 is invalid or holds a character
// beyond U+00FF.
std::optional<std::string> ConvertedPassword(const std::string& password, int revision);

}  // namespace engine::doc

#endif  // ENGINE_DOC_PASSWORD_H_
