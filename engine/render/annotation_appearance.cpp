// Chooses the builder for each annotation kind and wraps its content with the constant
// opacity and blend mode.
#include "engine/render/annotation_appearance.h"

#include "engine/render/annotation_content_writer.h"
#include "engine/render/annotation_entries.h"
#include "engine/render/annotation_free_text.h"
#include "engine/render/annotation_icons.h"
#include "engine/render/annotation_markup.h"
#include "engine/render/annotation_shapes.h"

namespace engine::render {

bool BuildAppearance(doc::Document& document, QPDFObjectHandle annot, BuiltAppearance* out) {
  try {
    geom::Rect rect;
    // The annotation needs a valid Rect even for kinds whose marks come from other entries.
    if (!annot.isDictionary() || !ReadRectangle(annot.getKey("/Rect"), &rect)) return false;
    const std::string kind = NameOf(annot.getKey("/Subtype"));
    // Only the FreeText and Stamp builders fill this dictionary, yet it is attached as /Font even
    // when empty.
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    AnnotationContentWriter writer;
    // This is written first so every later operator runs under the opacity state; its name must
    // match the /GS0 key set below.
    writer.Op("/GS0 gs");
    bool built = false;
    if (kind == "Square" || kind == "Circle") {
      built = WriteSquareOrCircle(annot, rect, kind == "Circle", writer);
    } else if (kind == "Line") {
      built = WriteLine(annot, writer);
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
    // An unlisted subtype or a builder that rejects its entries leaves built false, so the caller
    // gets no appearance.
    if (!built) return false;

    QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
    const float opacity = ReadOpacity(annot, "/CA");
    // The value is written with four decimal places. When ca is absent, filling reuses this CA
    // value, so a lone CA of 0.5 gives both 0.5.
    state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity, 4));
    // A separate opacity for filling (ca, PDF 2.0) where one is given.
    state.replaceKey("/ca", QPDFObjectHandle::newReal(
                                annot.hasKey("/ca") ? ReadOpacity(annot, "/ca") : opacity, 4));
    // Highlights darken what lies below instead of covering it.
    if (kind == "Highlight") state.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/GS0", state);
    // Nothing is written to out until every builder step has succeeded.
    out->resources = QPDFObjectHandle::newDictionary();
    out->resources.replaceKey("/ExtGState", states);
    out->resources.replaceKey("/Font", fonts);
    out->content = writer.text();
    return true;
  } catch (const std::exception&) {
    // An exception from reading the annotation's objects means no appearance rather than a failed
    // render.
    return false;
  }
}

}  // namespace engine::render
