// Walking page objects and painting each through its clip.
#include "engine/render/page_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/page/page.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/image_cache.h"
#include "engine/render/image_source.h"
#include "engine/render/layer.h"
#include "engine/render/rasterizer.h"

namespace engine::render {
namespace {

// Nested form XObjects deeper than this are not drawn.
constexpr int kMaxFormDepth = 64;
// The clip cache is emptied when its masks pass this many bytes.
constexpr size_t kMaxClipBytes = 128 << 20;

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255 + 0.5f);
}

// Reads a layer's pixels back as straight RGBA, to composite it onto the canvas below.
class LayerSource : public PaintSource {
 public:
  explicit LayerSource(const Layer& layer) : layer_(layer) {}
  void Generate(int x, int y, int length, uint8_t* rgba) const override {
    layer_.ReadStraight(x, y, length, rgba);
  }

 private:
  const Layer& layer_;
};

// The glyph space of char `i` (units of 1/1000 of text space) mapped to user space.
geom::Matrix GlyphToUser(const page::TextObject& text, size_t i) {
  const page::TextState& ts = text.state->text;
  const geom::Point& origin = text.chars[i].origin;
  const float size = ts.font_size;
  return geom::Matrix(size * ts.horizontal_scale / 1000, 0, 0, size / 1000, origin.x, origin.y)
      .Then(text.text_matrix);
}

}  // namespace

PageRenderer::PageRenderer(doc::Document& document, page::Page* page, Canvas& canvas,
                           const geom::Matrix& page_to_device, const geom::IntRect& clip,
                           const RenderOptions& options)
    : document_(document),
      page_(page),
      canvas_(&canvas),
      device_(page_to_device),
      base_clip_(clip.Intersect(canvas.bounds())),
      options_(options) {}

PageRenderer::~PageRenderer() = default;

void PageRenderer::Draw(const page::PageObjectList& objects, const QPDFObjectHandle& resources,
                        const geom::Matrix& base_matrix) {
  const Content saved = content_;
  content_ = {resources, base_matrix.Then(device_)};
  for (const auto& object : objects) {
    if (object) DrawObject(*object);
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

bool PageRenderer::MakePaint(const color::Color& color, float alpha, page::BlendMode blend,
                             const geom::IntRect& area, Paint* paint,
                             std::unique_ptr<PaintSource>* source) {
  if (!color.space || color.space->PaintsNothing()) return false;
  const uint8_t a = ToByte(alpha);
  if (a == 0) return false;
  if (!QPDFObjectHandle(color.pattern).isNull()) return false;
  float rgb[3] = {0, 0, 0};
  color.ToRGB(rgb);
  paint->color = {ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]), a};
  paint->source = nullptr;
  paint->blend = blend;
  return true;
}

void PageRenderer::DrawObject(const page::PageObject& object) {
  if (!object.state) return;
  const std::shared_ptr<const ClipRegion> clip = ClipFor(*object.state);
  if (clip->IsEmpty()) return;
  float margin = 1;
  if (object.type() == page::PageObject::Type::kPath) {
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
  }
  if (object.type() != page::PageObject::Type::kShading &&
      DeviceBounds(object.bounds, margin).Intersect(clip->box()).IsEmpty()) {
    return;
  }
  switch (object.type()) {
    case page::PageObject::Type::kPath:
      DrawPath(static_cast<const page::PathObject&>(object), *clip);
      break;
    case page::PageObject::Type::kText:
      DrawText(static_cast<const page::TextObject&>(object), *clip);
      break;
    case page::PageObject::Type::kForm:
      DrawForm(static_cast<const page::FormObject&>(object), *clip);
      break;
    case page::PageObject::Type::kImage:
      DrawImage(static_cast<const page::ImageObject&>(object), *clip);
      break;
    case page::PageObject::Type::kShading:
      break;
  }
}

void PageRenderer::DrawPath(const page::PathObject& path, const ClipRegion& clip) {
  const page::GraphicsState& state = *path.state;
  const geom::Matrix to_device = state.ctm.Then(device_);
  Paint paint;
  std::unique_ptr<PaintSource> source;
  if (path.fill &&
      MakePaint(state.fill, state.fill_alpha, state.blend, clip.box(), &paint, &source)) {
    Rasterizer rasterizer(clip.box(), options_.path_antialias);
    rasterizer.SetFillRule(path.fill_rule);
    if (rasterizer.AddFill(path.path, to_device))
      SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
  }
  if (path.stroke &&
      MakePaint(state.stroke, state.stroke_alpha, state.blend, clip.box(), &paint, &source)) {
    Rasterizer rasterizer(clip.box(), options_.path_antialias);
    if (rasterizer.AddStroke(path.path, to_device, state.line)) {
      SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
    }
  }
}

void PageRenderer::DrawText(const page::TextObject& text, const ClipRegion& clip) {
  const page::GraphicsState& state = *text.state;
  const std::shared_ptr<const font::Font>& font = state.text.font;
  if (!font || font->IsType3()) return;
  const int mode = state.text.render_mode & 7;
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  const geom::Matrix user_to_device = state.ctm.Then(device_);

  Paint paint;
  std::unique_ptr<PaintSource> source;
  if (fill && MakePaint(state.fill, state.fill_alpha, state.blend, clip.box(), &paint, &source)) {
    SpanPainter painter(*canvas_, clip, paint);
    GlyphCache& cache = document_.cache<GlyphCache>();
    Rasterizer large(clip.box(), options_.text_antialias);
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
        if (outline && large.AddFill(*outline, to_device)) have_large = true;
        continue;
      }
      const int origin_x = static_cast<int>(std::floor(to_device.e));
      const int origin_y = static_cast<int>(std::floor(to_device.f + 0.5f));
      const int subpixel =
          std::min(GlyphCache::kSubpixels - 1,
                   static_cast<int>((to_device.e - origin_x) * GlyphCache::kSubpixels));
      const GlyphMask* mask = cache.Get(font, code, to_device, subpixel, options_.text_antialias);
      if (!mask) continue;
      for (int row = 0; row < mask->height; ++row) {
        painter.Span(origin_y + mask->top + row, origin_x + mask->left, mask->width,
                     &mask->coverage[static_cast<size_t>(row) * mask->width]);
      }
    }
    if (have_large) painter.Fill(large);
  }
  if (stroke &&
      MakePaint(state.stroke, state.stroke_alpha, state.blend, clip.box(), &paint, &source)) {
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
    Paint paint;
    paint.color.a = ToByte(state.fill_alpha);
    paint.blend = state.blend;
    std::unique_ptr<PaintSource> unused;
    if (!decoded->is_stencil ||
        MakePaint(state.fill, state.fill_alpha, state.blend, clip.box(), &paint, &unused)) {
      // Image pixel space (y down, a unit per pixel) onto the unit square, then the CTM.
      const geom::Matrix image_to_device =
          geom::Matrix(1.0f / decoded->width, 0, 0, -1.0f / decoded->height, 0, 1).Then(to_device);
      const bool smooth = options_.image_smooth;
      ImageSource source(*decoded, image_to_device, smooth, paint.color);
      paint.source = &source;
      geom::Path unit;
      unit.AppendRect(0, 0, 1, 1);
      // Hard edges, so that images cut into strips show no seams.
      Rasterizer rasterizer(clip.box(), false);
      if (rasterizer.AddFill(unit, to_device)) SpanPainter(*canvas_, clip, paint).Fill(rasterizer);
    }
  }
  if (cache && options_.limit_image_cache) cache->Trim(kLimitedImageCacheBytes);
}

void PageRenderer::DrawForm(const page::FormObject& form, const ClipRegion& clip) {
  if (depth_ >= kMaxFormDepth) return;
  ++depth_;
  const page::GraphicsState& state = *form.state;
  QPDFObjectHandle stream = form.form;
  QPDFObjectHandle resources =
      stream.isStream() ? stream.getDict().getKey("/Resources") : QPDFObjectHandle();
  if (!resources.isDictionary()) resources = content_.resources;
  const bool group = QPDFObjectHandle(form.group).isDictionary();
  const uint8_t alpha = ToByte(state.fill_alpha);
  const bool layered =
      group && (alpha < 255 || state.blend != page::BlendMode::kNormal || state.soft_mask);
  if (!layered) {
    Draw(form.objects, resources, form.matrix);
    --depth_;
    return;
  }
  const geom::IntRect box = DeviceBounds(form.bounds, 1).Intersect(clip.box());
  if (!box.IsEmpty() && alpha > 0) {
    Layer layer(box);
    Canvas* saved = canvas_;
    canvas_ = &layer;
    Draw(form.objects, resources, form.matrix);
    canvas_ = saved;
    LayerSource source(layer);
    Paint paint;
    paint.color.a = alpha;
    paint.source = &source;
    paint.blend = state.blend;
    SpanPainter painter(*canvas_, clip, paint);
    for (int y = box.top; y < box.bottom; ++y) painter.Span(y, box.left, box.Width(), nullptr);
  }
  --depth_;
}

}  // namespace engine::render
