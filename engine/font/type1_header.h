// The names a Type 1 font program declares in its clear-text part (before eexec), read
// without parsing the program: what the system font index needs to know of a Type 1 file
// before deciding whether to open it with FreeType, which decrypts and parses all of it.
#ifndef ENGINE_FONT_TYPE1_HEADER_H_
#define ENGINE_FONT_TYPE1_HEADER_H_

#include <optional>
#include <string>
#include <string_view>

namespace engine::font {

struct Type1Names {
  std::string font_name;  // /FontName: the PostScript name FreeType reports
  std::string family;     // /FamilyName, or /FontName without one: FreeType's family name
};

// The names of a Type 1 program given as its first bytes (a PFB's first segment, or PFA
// text), when its clear text declares them plainly: a /FontName name and, if any, a
// /FamilyName string without escapes. Nothing when the data is not a Type 1 font program
// or declares them in any other way; the caller then opens the file with FreeType.
std::optional<Type1Names> ReadType1Names(std::string_view head);

// The same for a font file, reading at most the first 64 KiB.
std::optional<Type1Names> ReadType1NamesFromFile(const std::string& path);

}  // namespace engine::font

#endif  // ENGINE_FONT_TYPE1_HEADER_H_
