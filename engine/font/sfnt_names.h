// The names a TrueType or OpenType file carries in its 'name' table, read without FreeType:
// what the system font index needs to know of such a file before deciding whether to open it.
#ifndef ENGINE_FONT_SFNT_NAMES_H_
#define ENGINE_FONT_SFNT_NAMES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::font {

// Every normalized form that FreeType's PostScript or family name of the single font in
// `data` (a whole file) could take: the family, typographic family, WWS family and PostScript
// name records of every platform, each decoded in the ways FreeType decodes names, and the
// empty name. Nothing when the data is no single-font sfnt file, is a variable font, or lacks
// a Windows Unicode or Macintosh Roman record of its family or PostScript name; the caller
// then opens the file with FreeType.
std::optional<std::vector<std::string>> ReadSfntNameCandidates(std::string_view data);

// The same for a font file, reading only its table directory and 'name' table.
std::optional<std::vector<std::string>> ReadSfntNameCandidatesFromFile(const std::string& path);

}  // namespace engine::font

#endif  // ENGINE_FONT_SFNT_NAMES_H_
