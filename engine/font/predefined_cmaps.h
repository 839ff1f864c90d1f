// Access to the predefined CMaps by name ("UniJIS-UCS2-H", "Adobe-Japan1-UCS2", ...).
#ifndef ENGINE_FONT_PREDEFINED_CMAPS_H_
#define ENGINE_FONT_PREDEFINED_CMAPS_H_

#include <string>
#include <string_view>

namespace engine::font {

// The program text of a predefined CMap; false when there is none of that name.
bool PredefinedCMapProgram(std::string_view name, std::string* program);

}  // namespace engine::font

#endif  // ENGINE_FONT_PREDEFINED_CMAPS_H_
