// Walking page objects and painting each through its clip.
#include "engine/render/page_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/color/function.h"
#include "engine/page/content_parser.h"
#include "engine/page/page.h"
#include "engine/render/bitmap.h"
#include "engine/render/bitmap_canvas.h"
#include "engine/render/blend.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/image_cache.h"
#include "engine/render/image_source.h"
#include "engine/render/knockout_alpha_canvas.h"
#include "engine/render/layer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/shading/pattern_source.h"
#include "engine/render/shading/shading_source.h"
#include "engine/render/shading/tiling_source.h"
#include "engine/render/type3_glyph_cache.h"

namespace engine::render {
namespace {

// Nested form XObjects, glyph procedures, pattern cells and soft masks deeper than this are
// not drawn.
constexpr int kMaxDepth = page::kMaxContentNesting;
// The clip cache is emptied when its masks pass this many bytes.
constexpr size_t kMaxClipBytes = 128 << 20;
// Group layers alive at once hold at most this many bytes; a group beyond it is drawn
// straight onto its backdrop.
constexpr size_t kMaxLayerBytes = size_t{512} << 20;

// Reads a layer's pixels back as straight RGBA, to composite it onto the canvas below; with
// the layer's shape tracked the alpha is its opacity, and the shape comes as coverage.
class LayerSource : public PaintSource {
 public:
  explicit LayerSource(const Layer& layer) : layer_(layer) {}
  void Generate(int x, int y, int length, uint8_t* rgba) const override {
    if (layer_.ShapeRow(y)) {
      layer_.ReadOpacity(x, y, length, rgba);
    } else {
      layer_.ReadStraight(x, y, length, rgba);
    }
  }

 private:
  const Layer& layer_;
};

// The glyph space of char `i` mapped to user space: units of 1/1000 of text space, or for
// Type 3 fonts through the FontMatrix.
geom::Matrix GlyphToUser(const page::TextObject& text, size_t i) {
  const page::TextState& ts = text.state->text;
  const geom::Point& origin = text.chars[i].origin;
  const float size = ts.font_size;
  const geom::Matrix glyph_to_text(size * ts.horizontal_scale, 0, 0, size, origin.x, origin.y);
  const geom::Matrix font_matrix = ts.font && ts.font->IsType3()
                                       ? ts.font->FontMatrix()
                                       : geom::Matrix(0.001f, 0, 0, 0.001f, 0, 0);
  return font_matrix.Then(glyph_to_text).Then(text.text_matrix);
}

bool ReadNumbers(QPDFObjectHandle array, float* out, int count) {
  if (!array.isArray() || array.getArrayNItems() < count) return false;
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle item = array.getArrayItem(i);
    if (!item.isNumber()) return false;
    out[i] = static_cast<float>(item.getNumericValue());
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

// Whether a group attributes dictionary sets the boolean `key` (/I, /K) to true.
bool GroupFlag(QPDFObjectHandle group, const char* key) {
  QPDFObjectHandle value = group.isDictionary() ? group.getKey(key) : QPDFObjectHandle();
  return value.isBool() && value.getBoolValue();
}

// Whether a group attributes dictionary's colour space (CS) has one component: DeviceGray,
// CalGray or a one-component ICC profile.
bool IsGraySpace(doc::Document& document, QPDFObjectHandle group,
                 const QPDFObjectHandle& resources) {
  QPDFObjectHandle cs = group.isDictionary() ? group.getKey("/CS") : QPDFObjectHandle();
  if (!cs.isName() && !cs.isArray()) return false;
  std::shared_ptr<const color::ColorSpace> space =
      color::ResolveColorSpace(document, cs, resources);
  if (!space || space->components() != 1) return false;
  const color::Family family = space->family();
  return family == color::Family::kDeviceGray || family == color::Family::kCalGray ||
         family == color::Family::kICCBased;
}

// Whether an image carries a soft mask of its own (SMask, SMaskInData), which replaces the
// graphics state's.
bool HasOwnSoftMask(const page::ImageObject& object) {
  QPDFObjectHandle image = object.image;
  QPDFObjectHandle dict = image.isStream() ? image.getDict() : image;
  return dict.isDictionary() && (dict.hasKey("/SMask") || dict.getKey("/SMaskInData").isNumber());
}

// Puts back the canvas and the soft mask mode that drawing one object changed, also when
// the drawing ends in an exception.
class CanvasRestorer {
 public:
  CanvasRestorer(Canvas*& canvas, bool& mask_as_opacity)
      : canvas_(canvas),
        saved_canvas_(canvas),
        mask_as_opacity_(mask_as_opacity),
        saved_mask_as_opacity_(mask_as_opacity) {}
  ~CanvasRestorer() {
    canvas_ = saved_canvas_;
    mask_as_opacity_ = saved_mask_as_opacity_;
  }
  CanvasRestorer(const CanvasRestorer&) = delete;
  CanvasRestorer& operator=(const CanvasRestorer&) = delete;

 private:
  Canvas*& canvas_;
  Canvas* saved_canvas_;
  bool& mask_as_opacity_;
  bool saved_mask_as_opacity_;
};

// A clip node of one rectangle given in a space that `m` maps to page space.
std::shared_ptr<const page::ClipNode> RectClip(const geom::Rect& rect, const geom::Matrix& m) {
  auto node = std::make_shared<page::ClipNode>();
  node->path.MoveTo(m.Apply({rect.left, rect.bottom}));
  node->path.LineTo(m.Apply({rect.right, rect.bottom}));
  node->path.LineTo(m.Apply({rect.right, rect.top}));
  node->path.LineTo(m.Apply({rect.left, rect.top}));
  node->path.Close();
  node->bounds = node->path.Bounds();
  return node;
}

}  // namespace

PageRenderer::PageRenderer(doc::Document& document, page::Page* page, Canvas& canvas,
                           const geom::Matrix& page_to_device, const ClipRegion& clip,
                           const RenderOptions& options, int depth)
    : document_(document),
      page_(page),
      canvas_(&canvas),
      device_(page_to_device),
      base_clip_(clip),
      options_(options),
      depth_(depth) {}

PageRenderer::~PageRenderer() = default;

void PageRenderer::ForgetDrawnObjects() {
  clips_.clear();
  masked_clips_.clear();
  clip_bytes_ = 0;
  soft_masks_.clear();
  form_traits_.clear();
}

void PageRenderer::Draw(const page::PageObjectList& objects, const QPDFObjectHandle& resources,
                        const geom::Matrix& base_matrix) {
  const Content saved = content_;
  content_ = {resources, base_matrix.Then(device_)};
  for (const auto& object : objects) {
    if (!object) continue;
    // A broken object (a malformed pattern, mask or image dictionary) is skipped; the rest of
    // the content is still drawn.
    try {
      DrawObject(*object);
    } catch (...) {
    }
  }
  content_ = saved;
}

geom::IntRect PageRenderer::DeviceBounds(const geom::Rect& rect, float margin) const {
  const geom::Rect r = rect.Transform(device_);
  auto clamp = [](float v) { return static_cast<int>(std::clamp(v, -1e9f, 1e9f)); };
  if (!(r.left <= r.right && r.bottom <= r.top)) return {};
  return {clamp(std::floor(r.left - margin)), clamp(std::floor(r.bottom - margin)),
          clamp(std::ceil(r.right + margin)) + 1, clamp(std::ceil(r.top + margin)) + 1};
}

std::shared_ptr<const ClipRegion> PageRenderer::ClipFor(const page::GraphicsState& state) {
  // Walk up to the nearest clip already known, then build the regions downward.
  std::vector<const page::ClipNode*> chain;
  std::shared_ptr<const ClipRegion> region;
  for (const page::ClipNode* node = state.clip.get(); node; node = node->parent.get()) {
    auto it = clips_.find(node);
    if (it != clips_.end()) {
      region = it->second;
      break;
    }
    chain.push_back(node);
  }
  if (!region) region = std::make_shared<ClipRegion>(base_clip_);
  if (clip_bytes_ > kMaxClipBytes) {
    clips_.clear();
    masked_clips_.clear();
    clip_bytes_ = 0;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const page::ClipNode* node = *it;
    if (!region->IsEmpty()) {
      if (node->path.IsEmpty()) {
        region = std::make_shared<ClipRegion>();
      } else {
        region = std::make_shared<ClipRegion>(
            region->IntersectPath(node->path, device_, node->rule, options_.path_antialias));
      }
    }
    clip_bytes_ += region->MemorySize();
    clips_[node] = region;
  }
  return region;
}

std::shared_ptr<const ClipRegion> PageRenderer::RegionFor(const page::GraphicsState& state,
                                                          bool with_soft_mask) {
  std::shared_ptr<const ClipRegion> clip = ClipFor(state);
  if (!with_soft_mask || soft_mask_as_opacity_ || !state.soft_mask || clip->IsEmpty()) return clip;
  const auto key = std::make_pair(state.clip.get(), state.soft_mask.get());
  auto it = masked_clips_.find(key);
  if (it != masked_clips_.end()) return it->second;
  std::shared_ptr<const MaskValues> mask = SoftMaskFor(*state.soft_mask);
  std::shared_ptr<const ClipRegion> region =
      mask
          ? std::make_shared<ClipRegion>(clip->MultiplyMask(mask->box, mask->values, mask->outside))
          : clip;
  clip_bytes_ += region->MemorySize();
  masked_clips_[key] = region;
  return region;
}

std::shared_ptr<const PageRenderer::MaskValues> PageRenderer::SoftMaskFor(
    const page::SoftMask& mask) {
  auto found = soft_masks_.find(&mask);
  if (found != soft_masks_.end()) return found->second;
  std::shared_ptr<MaskValues> result;
  QPDFObjectHandle dict = mask.dict;
  QPDFObjectHandle group = dict.isDictionary() ? dict.getKey("/G") : QPDFObjectHandle();
  const geom::IntRect box = base_clip_.box();
  if (group.isStream() && !box.IsEmpty() && depth_ < kMaxDepth) {
    QPDFObjectHandle group_dict = group.getDict();
    const bool luminosity =
        dict.getKey("/S").isName() && dict.getKey("/S").getName() == "/Luminosity";
    // The backdrop: BC in the group's colour space, black by default.
    Rgba backdrop{0, 0, 0, 255};
    QPDFObjectHandle resources = group_dict.getKey("/Resources");
    if (!resources.isDictionary()) resources = content_.resources;
    QPDFObjectHandle group_attrs = group_dict.getKey("/Group");
    QPDFObjectHandle bc = dict.getKey("/BC");
    if (luminosity && bc.isArray() && group_attrs.isDictionary()) {
      std::shared_ptr<const color::ColorSpace> space =
          color::ResolveColorSpace(document_, group_attrs.getKey("/CS"), resources);
      float components[color::kMaxComponents];
      if (space && space->components() <= color::kMaxComponents &&
          ReadNumbers(bc, components, space->components())) {
        float rgb[3];
        space->ToRGB(components, rgb);
        backdrop = {color::UnitToByte(rgb[0]), color::UnitToByte(rgb[1]), color::UnitToByte(rgb[2]),
                    255};
      }
    }
    geom::Matrix form_matrix;
    float m[6];
    if (ReadNumbers(group_dict.getKey("/Matrix"), m, 6)) {
      form_matrix = geom::Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    const geom::Matrix form_to_page = form_matrix.Then(mask.ctm);
    page::ContentContext context;
    context.resources = resources;
    context.initial.ctm = form_to_page;
    context.area = geom::Rect{-1e6f, -1e6f, 1e6f, 1e6f};
    context.nesting = depth_ + 1;
    float bbox[4];
    geom::IntRect mask_box = box;
    if (ReadNumbers(group_dict.getKey("/BBox"), bbox, 4)) {
      const geom::Rect rect = geom::Rect{bbox[0], bbox[1], bbox[2], bbox[3]}.Normalized();
      context.initial.clip = RectClip(rect, form_to_page);
      mask_box = DeviceBounds(rect.Transform(form_to_page), 1).Intersect(box);
    }
    const page::ParsedContent parsed = page::ParseContent(document_, group, context);

    // The transfer function, as a table over the 256 mask values.
    uint8_t transfer[256];
    if (!color::SampleTransfer(dict.getKey("/TR"), transfer)) {
      for (int i = 0; i < 256; ++i) transfer[i] = static_cast<uint8_t>(i);
    }
    result = std::make_shared<MaskValues>();
    // Beyond the group's bounding box the mask is the backdrop as it is: the group, and
    // with it the transfer function, does not reach there.
    const uint8_t backdrop_value = luminosity ? GrayOf(backdrop.r, backdrop.g, backdrop.b) : 0;
    result->outside = backdrop_value;
    if (transfer[backdrop_value] == backdrop_value) {
      // Where the group paints nothing the mask is the same inside the box as beyond it, so
      // only the painted area needs values.
      geom::Rect painted;
      bool any = false;
      for (const auto& object : parsed.objects) {
        if (!object) continue;
        painted = any ? painted.Union(object->bounds) : object->bounds;
        any = true;
      }
      mask_box = any ? DeviceBounds(painted, 1).Intersect(mask_box) : geom::IntRect();
    }
    // Past the layer budget the mask's group is not drawn and the mask is its backdrop.
    const size_t mask_bytes = static_cast<size_t>(mask_box.Width()) * mask_box.Height() * 5;
    if (*layer_bytes_ + mask_bytes > kMaxLayerBytes) mask_box = geom::IntRect();
    result->box = mask_box;
    if (!mask_box.IsEmpty()) {
      // The mask's group is isolated: drawn onto transparency, then seen over the backdrop.
      Layer layer(mask_box);
      *layer_bytes_ += mask_bytes;
      {
        PageRenderer renderer(document_, page_, layer, device_, ClipRegion(mask_box), options_,
                              depth_ + 1);
        renderer.set_optional_content(optional_content_);
        renderer.share_layer_budget(*this);
        renderer.Draw(parsed.objects, resources, form_to_page);
      }
      *layer_bytes_ -= mask_bytes;
      result->values.resize(static_cast<size_t>(mask_box.Width()) * mask_box.Height());
      for (int y = mask_box.top; y < mask_box.bottom; ++y) {
        const uint8_t* src = layer.Row(y);
        uint8_t* dst = &result->values[static_cast<size_t>(y - mask_box.top) * mask_box.Width()];
        for (int x = 0; x < mask_box.Width(); ++x, src += 4) {
          if (!luminosity) {
            dst[x] = transfer[src[3]];
            continue;
          }
          // The premultiplied group over the opaque backdrop colour.
          const int keep = 255 - src[3];
          dst[x] = transfer[GrayOf(src[0] + Div255(backdrop.r * keep),
                                   src[1] + Div255(backdrop.g * keep),
                                   src[2] + Div255(backdrop.b * keep))];
        }
      }
    }
  }
  soft_masks_[&mask] = result;
  return result;
}

bool PageRenderer::RenderPatternCell(const QPDFObjectHandle& pattern, Bitmap& target,
                                     const geom::Matrix& pattern_to_bitmap) {
  if (depth_ >= kMaxDepth) return false;
  QPDFObjectHandle stream = pattern;
  if (!stream.isStream()) return false;
  QPDFObjectHandle dict = stream.getDict();
  page::ContentContext context;
  context.resources = dict.getKey("/Resources");
  if (!context.resources.isDictionary()) context.resources = content_.resources;
  float bbox[4];
  context.area = ReadNumbers(dict.getKey("/BBox"), bbox, 4)
                     ? geom::Rect{bbox[0], bbox[1], bbox[2], bbox[3]}.Normalized()
                     : geom::Rect{-1e6f, -1e6f, 1e6f, 1e6f};
  context.nesting = depth_ + 1;
  const page::ParsedContent parsed = page::ParseContent(document_, stream, context);
  BitmapCanvas canvas(target, false, false);
  PageRenderer renderer(document_, page_, canvas, pattern_to_bitmap,
                        ClipRegion({0, 0, target.width(), target.height()}), options_, depth_ + 1);
  renderer.share_layer_budget(*this);
  renderer.Draw(parsed.objects, context.resources, geom::Matrix());
  return true;
}

bool PageRenderer::MakePaint(const color::Color& color, float alpha,
                             const page::GraphicsState& state, const geom::IntRect& area,
                             Paint* paint, std::unique_ptr<PaintSource>* source) {
  const uint8_t a = color::UnitToByte(alpha);
  // In a knockout group an object without opacity still replaces what lies beneath it.
  if (a == 0 && !canvas_->Knockout()) return false;
  paint->source = nullptr;
  paint->blend = state.blend;
  paint->transfer = state.transfer.get();
  if (forced_color_) {
    paint->transfer = nullptr;
    paint->color = *forced_color_;
    paint->color.a = static_cast<uint8_t>(Div255(forced_color_->a * a));
    return true;
  }
  if (!color.space || color.space->PaintsNothing()) return false;
  QPDFObjectHandle pattern = color.pattern;
  const bool pattern_space = color.space->family() == color::Family::kPattern;
  // A Pattern space without a pattern (its initial colour) paints nothing.
  if (pattern_space && !pattern.isDictionary() && !pattern.isStream()) return false;
  if (pattern_space) {
    if (area.IsEmpty()) return false;
    QPDFObjectHandle dict = pattern.isStream() ? pattern.getDict() : pattern;
    if (!dict.isDictionary()) return false;
    QPDFObjectHandle type = dict.getKey("/PatternType");
    const int pattern_type = type.isInteger() ? type.getIntValueAsInt() : 0;
    if (pattern_type == 2) {
      *source =
          MakePatternSource(document_, pattern, content_.resources, content_.base_to_device, area);
    } else if (pattern_type == 1) {
      // An uncoloured pattern is tinted by the underlying space's colour, when the space has
      // one and the components were given.
      std::optional<uint32_t> tint;
      const int components = color.space->components();
      if (components > 0 && color.components.size() == static_cast<size_t>(components)) {
        float rgb[3] = {0, 0, 0};
        color.ToRGB(rgb);
        tint = (color::UnitToByte(rgb[0]) << 16) | (color::UnitToByte(rgb[1]) << 8) |
               color::UnitToByte(rgb[2]);
      }
      *source = MakeTilingSource(pattern, content_.base_to_device, area, tint,
                                 [this, &pattern](Bitmap& target, const geom::Matrix& m) {
                                   return RenderPatternCell(pattern, target, m);
                                 });
    }
    if (!*source) return false;
    paint->source = source->get();
    paint->color = {0, 0, 0, a};
    return true;
  }
  float rgb[3] = {0, 0, 0};
  color.ToRGB(rgb);
  paint->color = {color::UnitToByte(rgb[0]), color::UnitToByte(rgb[1]), color::UnitToByte(rgb[2]),
                  a};
  return true;
}

bool PageRenderer::IsHidden(const page::PageObject& object) {
  if (!optional_content_) return false;
  if (!optional_content_->IsVisible(object.marked.get())) return true;
  // Form and image XObjects may carry an OC entry of their own.
  QPDFObjectHandle xobject;
  if (object.type() == page::PageObject::Type::kForm) {
    xobject = static_cast<const page::FormObject&>(object).form;
  } else if (object.type() == page::PageObject::Type::kImage) {
    xobject = static_cast<const page::ImageObject&>(object).image;
  }
  if (xobject.isStream()) return !optional_content_->IsVisible(xobject.getDict().getKey("/OC"));
  return false;
}

void PageRenderer::DrawObject(const page::PageObject& object) {
  if (!object.state || IsHidden(object)) return;
  const page::PageObject::Type type = object.type();
  const page::GraphicsState& state = *object.state;
  // In a knockout group the object's shape decides how much of earlier objects it replaces
  // (so does a group's shape, when the group is one object of a knockout group): with AIS
  // its alpha and soft mask are shape; without it the soft mask is opacity and is
  // applied apart from the clip. An image's own soft mask replaces the state's.
  CanvasRestorer restorer(canvas_, soft_mask_as_opacity_);
  std::optional<KnockoutAlphaCanvas> knockout_canvas;
  std::shared_ptr<const MaskValues> opacity_mask;
  OpacityMask opacity;
  if (canvas_->TracksShape() && (state.alpha_is_shape || state.soft_mask)) {
    if (!state.alpha_is_shape && state.soft_mask &&
        !(type == page::PageObject::Type::kImage &&
          HasOwnSoftMask(static_cast<const page::ImageObject&>(object)))) {
      opacity_mask = SoftMaskFor(*state.soft_mask);
    }
    if (opacity_mask) opacity = {opacity_mask->box, &opacity_mask->values, opacity_mask->outside};
    knockout_canvas.emplace(*canvas_, state.alpha_is_shape, opacity_mask ? &opacity : nullptr);
    canvas_ = &*knockout_canvas;
  }
  soft_mask_as_opacity_ = opacity_mask != nullptr;
  // A group carries its soft mask to the layer it is composited from; an image with a
  // soft mask of its own ignores the graphics state's, so DrawImage applies it itself.
  const std::shared_ptr<const ClipRegion> clip =
      RegionFor(*object.state,
                type != page::PageObject::Type::kForm && type != page::PageObject::Type::kImage);
  if (clip->IsEmpty()) return;
  float margin = 1;
  if (type == page::PageObject::Type::kPath) {
    const auto& path = static_cast<const page::PathObject&>(object);
    if (path.stroke) {
      const geom::Matrix& ctm = object.state->ctm;
      const float width = object.state->line.width;
      const float scale =
          std::max(ctm.XScale(), ctm.YScale()) * std::max(device_.XScale(), device_.YScale());
      const float miter = object.state->line.join == 0
                              ? std::max(1.0f, std::min(object.state->line.miter_limit, 100.0f))
                              : 1.0f;
      if (std::isfinite(width) && std::isfinite(scale)) {
        margin += std::min(std::fabs(width) * scale * miter, 1e7f);
      }
    }
  } else if (type == page::PageObject::Type::kText) {
    // Text bounds come from font boxes, which some fonts understate.
    margin += 4;
  }
  if (DeviceBounds(object.bounds, margin).Intersect(clip->box()).IsEmpty()) return;
  switch (type) {
    case page::PageObject::Type::kPath:
      DrawPath(static_cast<const page::PathObject&>(object), *clip);
      break;
    case page::PageObject::Type::kText:
      DrawText(static_cast<const page::TextObject&>(object), *clip);
      break;
    case page::PageObject::Type::kImage:
      DrawImage(static_cast<const page::ImageObject&>(object), *clip);
      break;
    case page::PageObject::Type::kShading:
      DrawShading(static_cast<const page::ShadingObject&>(object), *clip);
      break;
    case page::PageObject::Type::kForm:
      DrawForm(static_cast<const page::FormObject&>(object), *clip);
      break;
  }
}

void PageRenderer::DrawPath(const page::PathObject& path, const ClipRegion& clip) {
  const page::GraphicsState& state = *path.state;
  const geom::Matrix to_device = state.ctm.Then(device_);
  Paint paint;
  std::unique_ptr<PaintSource> source;
  if (path.fill && MakePaint(state.fill, state.fill_alpha, state, clip.box(), &paint, &source)) {
    Rasterizer rasterizer(clip.box(), options_.path_antialias);
    rasterizer.SetFillRule(path.fill_rule);
    if (rasterizer.AddFill(path.path, to_device)) {
      SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
    }
  }
  if (path.stroke &&
      MakePaint(state.stroke, state.stroke_alpha, state, clip.box(), &paint, &source)) {
    Rasterizer rasterizer(clip.box(), options_.path_antialias);
    if (rasterizer.AddStroke(path.path, to_device, state.line)) {
      SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
    }
  }
}

void PageRenderer::DrawText(const page::TextObject& text, const ClipRegion& clip) {
  const page::GraphicsState& state = *text.state;
  const std::shared_ptr<const font::Font>& font = state.text.font;
  if (!font) return;
  const int mode = state.text.render_mode & 7;
  if (mode == 3 || mode == 7) return;
  if (font->IsType3()) {
    DrawType3Text(text, clip);
    return;
  }
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  const geom::Matrix user_to_device = state.ctm.Then(device_);

  Paint paint;
  std::unique_ptr<PaintSource> source;
  if (fill && MakePaint(state.fill, state.fill_alpha, state, clip.box(), &paint, &source)) {
    SpanPainter painter(*canvas_, clip, paint);
    GlyphCache& cache = document_.cache<GlyphCache>();
    // Sub-pixel coverage only for filled text straight onto a bitmap that shows it; clip
    // modes, groups and masks keep grey coverage (pattern fills are drawn as paths below).
    const bool lcd =
        options_.lcd_text && options_.text_antialias && mode < 4 && canvas_->PaintsLcd();
    const GlyphCoverage coverage = !options_.text_antialias ? GlyphCoverage::kAliased
                                   : lcd                    ? GlyphCoverage::kLcd
                                                            : GlyphCoverage::kGrey;
    // Glyphs drawn as paths, made only when the text has some: most has none.
    std::optional<Rasterizer> large;
    bool have_large = false;
    for (size_t i = 0; i < text.chars.size(); ++i) {
      const uint32_t code = text.chars[i].code;
      const geom::Matrix to_device = GlyphToUser(text, i).Then(user_to_device);
      const float extent = std::max(to_device.XScale(), to_device.YScale()) * 1000;
      if (!std::isfinite(extent) || !std::isfinite(to_device.e) || !std::isfinite(to_device.f) ||
          extent == 0) {
        continue;
      }
      if (paint.source || extent > GlyphCache::kMaxCachedSize || std::fabs(to_device.e) > 1e8f ||
          std::fabs(to_device.f) > 1e8f) {
        const geom::Path* outline = font->GlyphOutline(code);
        if (!large) large.emplace(clip.box(), options_.text_antialias);
        if (outline && large->AddFill(*outline, to_device)) have_large = true;
        continue;
      }
      const int origin_x = static_cast<int>(std::floor(to_device.e));
      const int origin_y = static_cast<int>(std::floor(to_device.f + 0.5f));
      const int subpixel =
          std::min(GlyphCache::kSubpixels - 1,
                   static_cast<int>((to_device.e - origin_x) * GlyphCache::kSubpixels));
      const GlyphMask* mask = cache.Get(font, code, to_device, subpixel, coverage);
      if (!mask) continue;
      painter.Block(origin_x + mask->left, origin_y + mask->top, mask->width, mask->height,
                    mask->coverage.data(), mask->lcd);
    }
    if (have_large) painter.Fill(*large);
  }
  if (stroke && MakePaint(state.stroke, state.stroke_alpha, state, clip.box(), &paint, &source)) {
    Rasterizer rasterizer(clip.box(), options_.text_antialias);
    bool any = false;
    for (size_t i = 0; i < text.chars.size(); ++i) {
      const geom::Path* outline = font->GlyphOutline(text.chars[i].code);
      if (!outline) continue;
      geom::Path user_path;
      user_path.Append(*outline, GlyphToUser(text, i));
      any |= rasterizer.AddStroke(user_path, user_to_device, state.line);
    }
    if (any) SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
  }
}

void PageRenderer::DrawType3Text(const page::TextObject& text, const ClipRegion& clip) {
  if (depth_ >= kMaxDepth) return;
  const page::GraphicsState& state = *text.state;
  const std::shared_ptr<const font::Font>& font = state.text.font;
  Paint fill_paint;
  std::unique_ptr<PaintSource> unused;
  const bool have_fill =
      MakePaint(state.fill, state.fill_alpha, state, clip.box(), &fill_paint, &unused);
  const geom::Matrix user_to_device = state.ctm.Then(device_);
  Type3GlyphCache& cache = document_.cache<Type3GlyphCache>();
  for (size_t i = 0; i < text.chars.size(); ++i) {
    const std::shared_ptr<const page::ParsedContent> glyph =
        cache.Get(document_, font, text.chars[i].code, content_.resources, depth_);
    if (!glyph || glyph->objects.empty()) continue;
    const bool uncoloured = glyph->glyph == page::ParsedContent::GlyphKind::kShapeOnly;
    // An uncoloured glyph is a shape painted in the text's fill colour.
    if (uncoloured && (!have_fill || fill_paint.source)) continue;
    const geom::Matrix glyph_to_device = GlyphToUser(text, i).Then(user_to_device);
    if (!std::isfinite(glyph_to_device.Determinant()) || glyph_to_device.Determinant() == 0) {
      continue;
    }
    PageRenderer renderer(document_, page_, *canvas_, glyph_to_device, clip, options_, depth_ + 1);
    if (uncoloured)
      renderer.set_forced_color(ThroughTransfer(fill_paint.color, state.transfer.get()));
    renderer.share_layer_budget(*this);
    renderer.set_optional_content(optional_content_);
    QPDFObjectHandle resources = font->Resources();
    renderer.Draw(glyph->objects, resources.isDictionary() ? resources : content_.resources,
                  geom::Matrix());
  }
}

void PageRenderer::DrawImage(const page::ImageObject& object, const ClipRegion& clip) {
  const page::GraphicsState& state = *object.state;
  const geom::Matrix to_device = state.ctm.Then(device_);
  const float device_width = to_device.XScale(), device_height = to_device.YScale();
  if (!std::isfinite(device_width) || !std::isfinite(device_height)) return;
  image::DecodeOptions decode;
  decode.max_width = static_cast<int>(std::clamp(std::ceil(device_width), 1.0f, 65536.0f));
  decode.max_height = static_cast<int>(std::clamp(std::ceil(device_height), 1.0f, 65536.0f));
  ImageCache* cache = page_ ? &page_->cache<ImageCache>() : nullptr;
  const std::shared_ptr<const image::DecodedImage> decoded =
      cache ? cache->Get(document_, object, decode)
            : image::DecodeImage(document_, object.image, object.inline_data.get(),
                                 object.resources, decode);
  if (decoded && decoded->width > 0 && decoded->height > 0 &&
      decoded->rgba.size() >= static_cast<size_t>(decoded->width) * decoded->height * 4) {
    // An image's own soft mask replaces the graphics state's.
    std::shared_ptr<const ClipRegion> region =
        RegionFor(state, !decoded->has_soft_mask && state.soft_mask);
    Paint paint;
    paint.color.a = color::UnitToByte(state.fill_alpha);
    paint.blend = state.blend;
    paint.transfer = state.transfer.get();
    std::unique_ptr<PaintSource> pattern;
    if (!region->IsEmpty() &&
        (!decoded->is_stencil ||
         MakePaint(state.fill, state.fill_alpha, state, region->box(), &paint, &pattern))) {
      // Image pixel space (y down, a unit per pixel) onto the unit square, then the CTM.
      const geom::Matrix image_to_device =
          geom::Matrix(1.0f / decoded->width, 0, 0, -1.0f / decoded->height, 0, 1).Then(to_device);
      ImageSource source(*decoded, image_to_device, options_.image_smooth, paint.color);
      // A stencil painted with a pattern: the pattern's pixels through the stencil's alpha.
      if (!pattern) paint.source = &source;
      geom::Path unit;
      unit.AppendRect(0, 0, 1, 1);
      // Hard edges, so that images cut into strips show no seams.
      Rasterizer rasterizer(region->box(), false);
      if (rasterizer.AddFill(unit, to_device)) {
        if (!pattern) {
          SpanPainter(*canvas_, *region, paint).Fill(rasterizer);
        } else {
          SpanPainter painter(*canvas_, *region, paint);
          std::vector<uint8_t> pixels, covers;
          rasterizer.Sweep([&](int y, int x, int len, const uint8_t* c) {
            pixels.resize(static_cast<size_t>(len) * 4);
            covers.resize(len);
            source.Generate(x, y, len, pixels.data());
            for (int i = 0; i < len; ++i) {
              covers[i] =
                  static_cast<uint8_t>(c ? Div255(c[i] * pixels[4 * i + 3]) : pixels[4 * i + 3]);
            }
            painter.Span(y, x, len, covers.data());
          });
        }
      }
    }
  }
  if (cache && options_.limit_image_cache) cache->Trim(kLimitedImageCacheBytes);
}

void PageRenderer::DrawShading(const page::ShadingObject& object, const ClipRegion& clip) {
  const page::GraphicsState& state = *object.state;
  const uint8_t alpha = color::UnitToByte(state.fill_alpha);
  const geom::IntRect area = DeviceBounds(object.bounds, 1).Intersect(clip.box());
  if (alpha == 0 || area.IsEmpty()) return;
  std::unique_ptr<PaintSource> source = MakeShadingSource(
      document_, object.shading, object.resources, state.ctm.Then(device_), false, area);
  if (!source) return;
  Paint paint;
  paint.color.a = alpha;
  paint.source = source.get();
  paint.blend = state.blend;
  paint.transfer = state.transfer.get();
  SpanPainter painter(*canvas_, clip, paint);
  for (int y = area.top; y < area.bottom; ++y) painter.Span(y, area.left, area.Width(), nullptr);
}

PageRenderer::ContentTraits PageRenderer::TraitsOf(const page::PageObjectList& objects, int depth) {
  ContentTraits traits;
  for (const auto& object : objects) {
    if (!object || !object->state) continue;
    const page::GraphicsState& state = *object->state;
    if (state.blend != page::BlendMode::kNormal) traits.blends = true;
    if (state.blend != page::BlendMode::kNormal || state.fill_alpha < 1 || state.stroke_alpha < 1 ||
        state.soft_mask) {
      traits.transparent = true;
    }
    if (object->type() == page::PageObject::Type::kImage) {
      if (HasOwnSoftMask(static_cast<const page::ImageObject&>(*object))) traits.transparent = true;
    } else if (object->type() == page::PageObject::Type::kForm) {
      const auto& form = static_cast<const page::FormObject&>(*object);
      const ContentTraits& inner = FormTraits(form, depth + 1);
      // An isolated group's blending stays inside it.
      if (!GroupFlag(form.group, "/I")) traits.blends |= inner.blends;
      traits.transparent |= inner.transparent;
    }
    if (traits.blends && traits.transparent) break;
  }
  return traits;
}

const PageRenderer::ContentTraits& PageRenderer::FormTraits(const page::FormObject& form,
                                                            int depth) {
  auto found = form_traits_.find(&form);
  if (found != form_traits_.end()) return found->second;
  const ContentTraits traits = depth < kMaxDepth ? TraitsOf(form.objects, depth) : ContentTraits();
  return form_traits_[&form] = traits;
}

void PageRenderer::DrawPage(const page::PageObjectList& objects,
                            const QPDFObjectHandle& resources) {
  // The page is an isolated group over the paper: only a page that blends needs its own
  // layer, as Normal compositing onto a transparent layer and then onto the paper is the
  // same as compositing onto the paper directly.
  const geom::IntRect box = base_clip_.box();
  bool blends = false;
  try {
    blends = TraitsOf(objects, depth_).blends;
  } catch (...) {
  }
  if (box.IsEmpty() || !blends) {
    Draw(objects, resources, geom::Matrix());
    return;
  }
  const size_t bytes = static_cast<size_t>(box.Width()) * box.Height() * 4;
  if (*layer_bytes_ + bytes > kMaxLayerBytes) {
    Draw(objects, resources, geom::Matrix());
    return;
  }
  Layer layer(box);
  *layer_bytes_ += bytes;
  Canvas* saved = canvas_;
  canvas_ = &layer;
  Draw(objects, resources, geom::Matrix());
  canvas_ = saved;
  *layer_bytes_ -= bytes;
  LayerSource source(layer);
  Paint paint;
  paint.source = &source;
  SpanPainter painter(*canvas_, base_clip_, paint);
  for (int y = box.top; y < box.bottom; ++y) painter.Span(y, box.left, box.Width(), nullptr);
}

void PageRenderer::DrawForm(const page::FormObject& form, const ClipRegion& clip) {
  if (depth_ >= kMaxDepth) return;
  const page::GraphicsState& state = *form.state;
  QPDFObjectHandle stream = form.form;
  QPDFObjectHandle resources =
      stream.isStream() ? stream.getDict().getKey("/Resources") : QPDFObjectHandle();
  if (!resources.isDictionary()) resources = content_.resources;
  const bool group = QPDFObjectHandle(form.group).isDictionary();
  const uint8_t alpha = color::UnitToByte(state.fill_alpha);
  bool layered = false;
  bool isolated = false;
  bool knockout = false;
  bool gray = false;
  ContentTraits traits;
  if (group) {
    isolated = GroupFlag(form.group, "/I");
    knockout = GroupFlag(form.group, "/K");
    traits = FormTraits(form, depth_);
    // A non-isolated, non-knockout group composited with Normal blending at full opacity
    // gives what its objects give drawn straight onto the backdrop; so do an isolated group
    // whose objects do not blend and a knockout group of opaque objects. Within a knockout
    // group, though, a group is one object.
    // An isolated group composites in its own colour space: a grey one turns its objects
    // grey (a non-isolated group composites in its parent's).
    gray = isolated && IsGraySpace(document_, form.group, resources);
    layered = alpha < 255 || state.blend != page::BlendMode::kNormal || state.soft_mask ||
              (isolated && traits.blends) || (knockout && traits.transparent) ||
              canvas_->Knockout() || gray;
  }
  if (!layered) {
    ++depth_;
    Draw(form.objects, resources, form.matrix);
    --depth_;
    return;
  }
  const std::shared_ptr<const ClipRegion> region = RegionFor(state, true);
  const geom::IntRect box = DeviceBounds(form.bounds, 1).Intersect(region->box());
  if (box.IsEmpty() || alpha == 0) return;
  // Without blend modes inside, a non-isolated group's result after backdrop removal is the
  // isolated one, so only a blending group starts from the backdrop.
  const bool from_backdrop = !isolated && traits.blends;
  // One object of a knockout group, or part of one: what it replaces there goes by its shape.
  const bool shaped = canvas_->TracksShape();
  // A layer's pixels, with a backdrop its copy and the group's own alpha, and its shape.
  const size_t bytes = static_cast<size_t>(box.Width()) * box.Height() *
                       ((from_backdrop ? 9 : 4) + (shaped ? 1 : 0));
  if (*layer_bytes_ + bytes > kMaxLayerBytes) {
    ++depth_;
    Draw(form.objects, resources, form.matrix);
    --depth_;
    return;
  }
  Layer layer(box, from_backdrop ? canvas_ : nullptr, knockout);
  if (gray) layer.set_gray();
  if (shaped) layer.TrackShape();
  *layer_bytes_ += bytes;
  Canvas* saved = canvas_;
  canvas_ = &layer;
  ++depth_;
  Draw(form.objects, resources, form.matrix);
  --depth_;
  canvas_ = saved;
  *layer_bytes_ -= bytes;
  layer.RemoveBackdrop();
  LayerSource source(layer);
  Paint paint;
  paint.color.a = alpha;
  paint.source = &source;
  paint.blend = state.blend;
  SpanPainter painter(*canvas_, *region, paint);
  for (int y = box.top; y < box.bottom; ++y) {
    painter.Span(y, box.left, box.Width(), shaped ? layer.ShapeRow(y) : nullptr);
  }
}

}  // namespace engine::render
