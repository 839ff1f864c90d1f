// Chooses the builder for each annotation kind and sets the opacity and blend mode its
// content is composited with.
#include "engine/annot/built_appearance.h"

#include "engine/annot/content_writer.h"
#include "engine/annot/entries.h"
#include "engine/annot/free_text.h"
#include "engine/annot/icons.h"
#include "engine/annot/markup.h"
#include "engine/annot/shapes.h"

namespace engine::annot {

// Returns false, leaving out untouched, when annot is no dictionary, has no readable Rect, is of
// an unlisted kind, its writer reports failure, or anything throws; out is written only after a
// writer succeeded.
bool BuildAppearance(doc::Document& document, QPDFObjectHandle annot, BuiltAppearance* out) {
  try {
    geom::Rect rect;
    if (!annot.isDictionary() || !ReadAnnotationRect(annot, &rect)) return false;
    const std::string kind = NameOf(annot.getKey("/Subtype"));
    // Collects the font resources that the Line, FreeText and Stamp writers add; it becomes /Font
    // even when it stays empty.
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    ContentWriter writer;
    std::string writer_prefix;
    bool built = false;
    if (kind == "Square" || kind == "Circle") {
      built = WriteSquareOrCircle(annot, rect, kind == "Circle", writer);
    } else if (kind == "Line") {
      built = WriteLine(document, annot, fonts, writer);
    } else if (kind == "Polygon" || kind == "PolyLine") {
      built = WritePolygon(annot, kind == "Polygon", writer);
    } else if (kind == "Ink") {
      built = WriteInk(annot, writer);
    } else if (kind == "Highlight") {
      built = WriteMarkup(annot, MarkupKind::kHighlight, writer);
    } else if (kind == "Underline") {
      built = WriteMarkup(annot, MarkupKind::kUnderline, writer);
    } else if (kind == "StrikeOut") {
      built = WriteMarkup(annot, MarkupKind::kStrikeOut, writer);
    } else if (kind == "Squiggly") {
      built = WriteMarkup(annot, MarkupKind::kSquiggly, writer);
    } else if (kind == "Text") {
      built = WriteNoteIcon(annot, rect, writer);
    } else if (kind == "FreeText") {
      built = WriteFreeText(document, annot, rect, fonts, writer);
    } else if (kind == "Caret") {
      built = WriteCaret(annot, rect, writer);
    } else if (kind == "Stamp") {
      built = WriteStamp(document, annot, rect, fonts, writer);
    }
    if (!built) return false;

    out->resources = QPDFObjectHandle::newDictionary();
    out->resources.replaceKey("/Font", fonts);
    out->opacity = ReadOpacity(annot, "/CA");
    // With /ca present, both opacities go into ExtGState GS0, which is set at the start of the
    // content, and the group opacity is reset to 1 so that CA is not applied twice; with CA 0.5
    // and ca 0.3, GS0 holds both and opacity is 1.
    if (annot.hasKey("/ca")) {
      // Separate stroke (CA) and fill (ca) opacities (PDF 2.0) apply per operation.
      QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
      // The value is written with four decimal places.
      state.replaceKey("/CA", QPDFObjectHandle::newReal(out->opacity, 4));
      state.replaceKey("/ca", QPDFObjectHandle::newReal(ReadOpacity(annot, "/ca"), 4));
      QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
      states.replaceKey("/GS0", state);
      out->resources.replaceKey("/ExtGState", states);
      writer_prefix = "/GS0 gs\n";
      out->opacity = 1;
    }
    // Highlights darken what lies below instead of covering it.
    if (kind == "Highlight") out->blend = page::BlendMode::kMultiply;
    // The prefix goes first so that gs is in force before anything is painted.
    out->content = writer_prefix + writer.text();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace engine::annot
