// Applying an ExtGState parameter dictionary (the gs operator) to the graphics state.
#ifndef ENGINE_PAGE_EXT_GSTATE_H_
#define ENGINE_PAGE_EXT_GSTATE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/doc/document.h"
#include "engine/page/graphics_state.h"

namespace engine::page {

// Sets the entries of `dict` that the graphics state holds; unknown or malformed entries
// leave the state as it was.
void ApplyExtGState(doc::Document& document, QPDFObjectHandle dict, GraphicsState* state);

// Reads a blend mode name (or the first known name of an array). False when none is known.
bool ReadBlendMode(QPDFObjectHandle value, BlendMode* mode);

// Reads a dash array and phase; an array with a negative entry, or only zeros, is solid.
bool ReadDash(QPDFObjectHandle array, QPDFObjectHandle phase, LineState* line);

// The rendering intent number of an intent name: 0 perceptual, 1 relative colorimetric,
// 2 saturation, 3 absolute colorimetric; unknown names read as relative colorimetric.
int RenderingIntent(const std::string& name);

}  // namespace engine::page

#endif  // ENGINE_PAGE_EXT_GSTATE_H_
