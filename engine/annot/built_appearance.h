// Appearances the engine builds for annotations that come without a usable normal
// appearance stream: page-space content and the resources it uses, per annotation kind.
#ifndef ENGINE_ANNOT_BUILT_APPEARANCE_H_
#define ENGINE_ANNOT_BUILT_APPEARANCE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "engine/doc/document.h"
#include "engine/page/graphics_state.h"

namespace engine::annot {

struct BuiltAppearance {
  // Content in page space.
  std::string content;
  // A direct resources dictionary (fonts, separate fill and stroke opacities), owned by no
  // document object.
  QPDFObjectHandle resources;
  // The content is composited as one transparency group with this opacity and blend mode,
  // so that its overlapping parts do not show through one another.
  float opacity = 1;
  page::BlendMode blend = page::BlendMode::kNormal;
};

// Builds the appearance of `annot` for the kinds the engine knows (Square, Circle, Line,
// Polygon, PolyLine, Ink, Highlight, Underline, StrikeOut, Squiggly, Text, FreeText, Caret,
// Stamp). False for other kinds and when required entries are missing or invalid. The
// annotation's objects are only read.
bool BuildAppearance(doc::Document& document, QPDFObjectHandle annot, BuiltAppearance* out);

}  // namespace engine::annot

#endif  // ENGINE_ANNOT_BUILT_APPEARANCE_H_
