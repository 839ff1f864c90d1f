// Parses content streams into page objects: pages, form XObjects, Type 3 glyph procedures
// and tiling pattern cells all go through ParseContent.
#ifndef ENGINE_PAGE_CONTENT_PARSER_H_
#define ENGINE_PAGE_CONTENT_PARSER_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <string_view>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"
#include "engine/page/graphics_state.h"
#include "engine/page/page_object.h"

namespace engine::page {

// How deep form XObjects, Type 3 glyphs and patterns may nest inside one another. Callers
// that parse nested content (glyph procedures, pattern cells) pass the level they are at.
constexpr int kMaxContentNesting = 32;

struct ParsedContent {
  PageObjectList objects;
  // Set by d0 or d1 in a Type 3 glyph procedure.
  enum class GlyphKind { kNone, kColored, kShapeOnly };
  GlyphKind glyph = GlyphKind::kNone;
  // The d0/d1 horizontal advance and, for d1, the glyph's bounding box (glyph space).
  float glyph_width = 0;
  geom::Rect glyph_bbox;
};

struct ContentContext {
  // Resources of the content; may be null (nothing can be looked up).
  QPDFObjectHandle resources;
  // Resources looked up for names that `resources` lacks: those a page's ancestors hold when
  // the page gives Resources of its own but leaves out what its ancestors share.
  QPDFObjectHandle fallback_resources;
  // The state the content starts in (CTM to page space, clip, colours).
  GraphicsState initial;
  // The area that unbounded painting (sh without a clip) covers, in page space.
  geom::Rect area;
  // Nesting level already in use by the caller (0 for a page).
  int nesting = 0;
};

// Parses `content` (a stream or an array of streams, one after the other, sharing the
// graphics state) into objects. Malformed content is skipped from the error to the end of
// the stream it is in; this never throws.
ParsedContent ParseContent(doc::Document& document, QPDFObjectHandle content,
                           const ContentContext& context);

// The same for content bytes already decoded.
ParsedContent ParseContentBytes(doc::Document& document, std::string_view bytes,
                                const ContentContext& context);

}  // namespace engine::page

#endif  // ENGINE_PAGE_CONTENT_PARSER_H_
