// The graphics state a page object is painted with, as the content stream left it at the
// painting operator. States are immutable once made and shared between objects.
#ifndef ENGINE_PAGE_GRAPHICS_STATE_H_
#define ENGINE_PAGE_GRAPHICS_STATE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/color/color.h"
#include "engine/color/transfer_function.h"
#include "engine/font/font.h"
#include "engine/geom/matrix.h"
#include "engine/geom/path.h"

namespace engine::page {

// One clipping path, intersected with every clip above it in the chain.
struct ClipNode {
  std::shared_ptr<const ClipNode> parent;
  // In page space (the CTM of the W operator applied). For text clips, the glyph outlines.
  geom::Path path;
  geom::FillRule rule = geom::FillRule::kNonZero;
  // Bounds of the whole chain's intersection in page space.
  geom::Rect bounds;
};

enum class BlendMode : uint8_t {
  kNormal,
  kMultiply,
  kScreen,
  kOverlay,
  kDarken,
  kLighten,
  kColorDodge,
  kColorBurn,
  kHardLight,
  kSoftLight,
  kDifference,
  kExclusion,
  kHue,
  kSaturation,
  kColor,
  kLuminosity,
};

// An ExtGState soft mask: the mask dictionary (S, G, BC, TR) and the CTM when it was set.
struct SoftMask {
  QPDFObjectHandle dict;
  geom::Matrix ctm;
};

struct LineState {
  float width = 1;
  int cap = 0;
  int join = 0;
  float miter_limit = 10;
  std::vector<float> dash;
  float dash_phase = 0;
};

struct TextState {
  std::shared_ptr<const font::Font> font;
  QPDFObjectHandle font_dict;
  float font_size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float horizontal_scale = 1;  // Tz / 100
  float leading = 0;
  float rise = 0;
  int render_mode = 0;
};

struct GraphicsState {
  geom::Matrix ctm;
  color::Color fill;
  color::Color stroke;
  LineState line;
  TextState text;
  float fill_alpha = 1;
  float stroke_alpha = 1;
  BlendMode blend = BlendMode::kNormal;
  std::shared_ptr<const SoftMask> soft_mask;
  std::shared_ptr<const ClipNode> clip;
  bool alpha_is_shape = false;
  bool text_knockout = true;
  bool stroke_adjust = false;
  bool overprint_fill = false;
  bool overprint_stroke = false;
  int overprint_mode = 0;
  int rendering_intent = 0;
  float flatness = 1;
  // The transfer function (TR/TR2) as tables; null when colours pass unchanged.
  std::shared_ptr<const color::TransferTable> transfer;
  // The halftone (HT) object; null when default.
  QPDFObjectHandle halftone;
};

}  // namespace engine::page

#endif  // ENGINE_PAGE_GRAPHICS_STATE_H_
