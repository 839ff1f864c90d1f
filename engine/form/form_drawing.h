// Drawing the form fields of a page over a bitmap: open pop-ups first (with flag 0x01), then
// the field widgets in the order of the page's Annots, each by its normal appearance (or the
// one built in memory) and its highlight; always anti-aliased and in colour.
#ifndef ENGINE_FORM_FORM_DRAWING_H_
#define ENGINE_FORM_FORM_DRAWING_H_

#include "engine/form/form_environment.h"
#include "engine/page/page.h"
#include "engine/render/bitmap.h"

namespace engine::form {

// Registers `page` with `environment` when it is not yet, then draws its form fields into
// the device rectangle (start, size) of `bitmap`, turned by `rotate`, with the mapping and
// clip of page rendering. Of `flags` only 0x01 (pop-ups) and 0x10 (red first) count.
void DrawFormFields(FormEnvironment& environment, page::Page& page, render::Bitmap& bitmap,
                    int start_x, int start_y, int size_x, int size_y, int rotate, int flags);

}  // namespace engine::form

#endif  // ENGINE_FORM_FORM_DRAWING_H_
