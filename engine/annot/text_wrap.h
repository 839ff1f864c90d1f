// Line breaking of text for built appearances (free text, multiline form fields).
#ifndef ENGINE_ANNOT_TEXT_WRAP_H_
#define ENGINE_ANNOT_TEXT_WRAP_H_

#include <string>
#include <vector>

#include "engine/annot/annotation_font.h"

namespace engine::annot {

// Breaks `text` into lines no wider than `width`, each UTF-16 unit `i` taking `advances[i]`:
// at line breaks (CR, LF, CR LF), then at spaces, and inside words too long for a line.
// Lines lose their trailing spaces; at most 2000 lines are made.
std::vector<std::u16string> WrapLines(const std::u16string& text,
                                      const std::vector<float>& advances, float width);

// The same at `size` in `font`, the lines encoded for it.
std::vector<std::string> WrapText(const std::u16string& text, const AnnotationFont& font,
                                  float size, float width);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_TEXT_WRAP_H_
