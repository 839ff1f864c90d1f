// The drawable objects that parsing a content stream yields, in content order. Each holds
// the graphics state it is painted with and its bounds in page space.
#ifndef ENGINE_PAGE_PAGE_OBJECT_H_
#define ENGINE_PAGE_PAGE_OBJECT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geom/path.h"
#include "engine/geom/rect.h"
#include "engine/page/graphics_state.h"

namespace engine::page {

// A marked-content sequence (BMC/BDC) the object lies in; the chain runs to the outermost.
struct MarkedContent {
  std::shared_ptr<const MarkedContent> parent;
  std::string tag;
  // The property list (inline or from Properties); for tag OC the optional-content group
  // or membership dictionary.
  QPDFObjectHandle properties;
};

class PageObject {
 public:
  enum class Type : uint8_t { kPath, kText, kImage, kShading, kForm };

  explicit PageObject(Type type) : type_(type) {}
  virtual ~PageObject() = default;

  Type type() const { return type_; }

  std::shared_ptr<const GraphicsState> state;
  std::shared_ptr<const MarkedContent> marked;
  // Bounds in page space, before clipping.
  geom::Rect bounds;

 private:
  Type type_;
};

using PageObjectList = std::vector<std::unique_ptr<PageObject>>;

class PathObject : public PageObject {
 public:
  PathObject() : PageObject(Type::kPath) {}
  // In user space; state->ctm maps it to page space.
  geom::Path path;
  bool fill = false;
  geom::FillRule fill_rule = geom::FillRule::kNonZero;
  bool stroke = false;
};

// One text-showing operator (Tj, TJ, ' or ").
class TextObject : public PageObject {
 public:
  TextObject() : PageObject(Type::kText) {}
  struct Char {
    uint32_t code = 0;
    // Glyph origin in text space (before the text matrix), rise included.
    geom::Point origin;
  };
  // The text matrix Tm when the operator ran; state->text has the font and text state.
  geom::Matrix text_matrix;
  std::vector<Char> chars;

  // Glyph space of char `i` (glyph units of 1/1000 for non-Type 3 fonts) to page space.
  geom::Matrix CharMatrix(size_t i) const;
  // Units of 1/1000 of text space at char `i`'s origin to page space: the space of the
  // font's widths, ascent, descent and bounding box, Type 3 fonts included.
  geom::Matrix MetricsMatrix(size_t i) const;
};

// An image XObject or an inline image, painted into the unit square mapped by state->ctm.
class ImageObject : public PageObject {
 public:
  ImageObject() : PageObject(Type::kImage) {}
  // The image stream; for an inline image its dictionary with abbreviations expanded and
  // the data in `inline_data`.
  QPDFObjectHandle image;
  std::shared_ptr<const std::string> inline_data;
  // The resources the image was found in (for named colour spaces of inline images).
  QPDFObjectHandle resources;
};

// A shading painted by the sh operator over the current clip.
class ShadingObject : public PageObject {
 public:
  ShadingObject() : PageObject(Type::kShading) {}
  QPDFObjectHandle shading;
  QPDFObjectHandle resources;
};

// A form XObject: its objects, parsed with the form's matrix and BBox clip applied. When it
// is a transparency group, `group` holds the Group dictionary and the renderer composites
// the children as one layer with state's alpha, blend mode and soft mask.
class FormObject : public PageObject {
 public:
  FormObject() : PageObject(Type::kForm) {}
  QPDFObjectHandle form;
  QPDFObjectHandle group;
  // Form space to page space (Matrix then the CTM at Do).
  geom::Matrix matrix;
  PageObjectList objects;
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_PAGE_OBJECT_H_
