// Shared font behaviour: metrics, ToUnicode and the outline cache.
#include "engine/font/font_base.h"

#include "engine/font/object_values.h"

namespace engine::font {
namespace {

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
