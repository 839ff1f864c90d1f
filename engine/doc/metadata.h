// Entries of the document information dictionary as text.
#ifndef ENGINE_DOC_METADATA_H_
#define ENGINE_DOC_METADATA_H_

#include <optional>
#include <string>

#include "engine/doc/document.h"

namespace engine::doc {

// The value of `key` (a name without its slash, matched exactly) in the document information
// dictionary, decoded as a text string. Strings, names and streams are decoded; any other
// value and a missing key give empty text. Nothing when the document has no information
// dictionary.
std::optional<std::u16string> MetaText(const Document& document, const std::string& key);

}  // namespace engine::doc

#endif  // ENGINE_DOC_METADATA_H_
