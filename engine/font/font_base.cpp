// Shared font behaviour: metrics, ToUnicode and the outline cache.
#include "engine/font/font_base.h"

#include <algorithm>
#include <cmath>

#include "engine/font/object_values.h"

namespace engine::font {
namespace {

// A hinted outline whose box lies further than this many pixels from the unhinted one
// is refused.
constexpr float kMaxHintShift = 2;

// ToUnicode programs larger than this are ignored.
constexpr size_t kMaxToUnicodeSize = 16u << 20;

float FaceUnits(const FontFace& face, FT_Pos value) {
  FT_UShort units = face.face()->units_per_EM;
  return units ? static_cast<float>(value) * FontFace::kUnitsPerEm / units : 0;
}

}  // namespace

const geom::Path* FontBase::GlyphOutline(uint32_t code) const {
  auto it = outlines_.find(code);
  if (it != outlines_.end()) return it->second.get();
  std::unique_ptr<geom::Path> path;
  unsigned gid = face_ ? GlyphIndex(code) : 0;
  const FontFace* face = gid || draw_notdef_ ? GlyphFace(code) : nullptr;
  if (face) {
    path = std::make_unique<geom::Path>();
    if (!face->Outline(gid, path.get()) || path->IsEmpty()) {
      path.reset();
    } else {
      float stretch = GlyphStretch(code);
      if (stretch != 1) path->Transform(geom::Matrix(stretch, 0, 0, 1, 0, 0));
    }
  }
  const geom::Path* result = path.get();
  outlines_.emplace(code, std::move(path));
  return result;
}

std::unique_ptr<geom::Path> FontBase::HintedGlyphOutline(uint32_t code, float x_ppem,
                                                         float y_ppem) const {
  const unsigned gid = face_ ? GlyphIndex(code) : 0;
  const FontFace* face = gid || draw_notdef_ ? GlyphFace(code) : nullptr;
  if (!face) return nullptr;
  // A stretched substitute glyph is drawn wider or narrower than the face's em.
  const float stretch = GlyphStretch(code);
  auto path = std::make_unique<geom::Path>();
  if (!face->HintedOutline(gid, x_ppem * stretch, y_ppem, path.get()) || path->IsEmpty()) {
    return nullptr;
  }
  if (stretch != 1) path->Transform(geom::Matrix(stretch, 0, 0, 1, 0, 0));
  // Hinting moves edges by a pixel at most; an outline pushed further came from broken
  // bytecode, and the glyph is drawn unhinted.
  const geom::Path* plain = GlyphOutline(code);
  if (!plain) return nullptr;
  const geom::Rect a = plain->Bounds(), b = path->Bounds();
  const float dx = std::max(std::fabs(a.left - b.left), std::fabs(a.right - b.right));
  const float dy = std::max(std::fabs(a.bottom - b.bottom), std::fabs(a.top - b.top));
  if (!(dx * x_ppem <= kMaxHintShift * 1000 && dy * y_ppem <= kMaxHintShift * 1000)) {
    return nullptr;
  }
  return path;
}

void FontBase::SetMetrics(const FontDescriptor& descriptor) {
  bbox_ = descriptor.bbox;
  ascent_ = descriptor.ascent;
  descent_ = descriptor.descent;
  if (face_) {
    FT_Face f = face_->face();
    if (bbox_.IsEmpty()) {
      bbox_ = geom::Rect{FaceUnits(*face_, f->bbox.xMin), FaceUnits(*face_, f->bbox.yMin),
                         FaceUnits(*face_, f->bbox.xMax), FaceUnits(*face_, f->bbox.yMax)}
                  .Normalized();
    }
    if (ascent_ == 0) ascent_ = FaceUnits(*face_, f->ascender);
    if (descent_ == 0) descent_ = FaceUnits(*face_, f->descender);
  }
  if (ascent_ == 0) ascent_ = bbox_.top;
  if (descent_ == 0) descent_ = bbox_.bottom;
  if (descent_ > 0) descent_ = -descent_;
}

std::shared_ptr<const ToUnicodeMap> FontBase::ReadToUnicode(const QPDFObjectHandle& dict) {
  QPDFObjectHandle stream = DictValue(dict, "/ToUnicode");
  std::string data = StreamData(stream, kMaxToUnicodeSize);
  if (data.empty()) return nullptr;
  std::shared_ptr<const ToUnicodeMap> map = ToUnicodeMap::Parse(data);
  return map->empty() ? nullptr : map;
}

}  // namespace engine::font
